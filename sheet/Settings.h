#pragma once

#include "sheet/TagSheet.h"

#include <vector>

namespace sx
{

// Documents/HARROWDENE/SONDRIX, created (parents included) on every call when missing.
juce::File getDataFolder();

// "ajustes.json". Missing keys keep the values the record already has; a file that is not a small regular file of
// JSON text (a FIFO, a link to a device, nested too deep) changes nothing.
struct Settings
{
    bool wav = true;
    bool mp3 = true;
    bool flac = false;
    juce::String pattern = "{n} - {artista} - {titulo} (Master)";
    juce::String exportDir;
    juce::String lastDir;
    juce::String autoTemplate;
    int allMask = 11228; // Artist, Album, AlbumArtist, Date, Genre, Producer, Engineer, Copyright, Label

    void load();
    void save() const;
};

// A named set of credit values kept in "plantillas.json"; only the credit fields are stored.
struct CreditTemplate
{
    juce::String name;
    std::array<juce::String, fieldCount> values;
};

// The fields a credit template carries, in the order they are written.
constexpr int creditFields[] = {Producer, Engineer, Composer, Copyright, Label, Genre};

// Replaces the list with "plantillas.json". False when the file holds something that does not load (damaged, not a
// regular file, too large or too deep): the list is then empty, and the next save keeps that file aside.
bool loadCreditTemplates (std::vector<CreditTemplate>& list);

// Writes the list to "plantillas.json". A file there that does not load is first renamed to a free
// "plantillas-sin-leer*.json" beside it, whose name goes to setAside; when it cannot be renamed nothing is written
// and the answer is false.
bool saveCreditTemplates (const std::vector<CreditTemplate>& list, juce::File* setAside = nullptr);

} // namespace sx
