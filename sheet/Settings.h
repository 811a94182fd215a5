#pragma once

#include "sheet/TagSheet.h"

#include <vector>

namespace sx
{

// Documents/HARROWDENE/SONDRIX, created (parents included) on every call when missing.
juce::File getDataFolder();

// "ajustes.json". Missing keys keep the values the record already has.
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

void loadCreditTemplates (std::vector<CreditTemplate>& list);
void saveCreditTemplates (const std::vector<CreditTemplate>& list);

} // namespace sx
