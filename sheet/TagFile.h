#pragma once

#include "sheet/TagSheet.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>
#include <taglib/tstring.h>

#include <memory>

namespace sx
{

// Reads the sheet and the audio properties of one file. info.format is set even when the read fails.
// On failure: false and "No se pudo leer el archivo"; error is left alone on success.
bool readTagSheet (const juce::File& file, TagSheet& sheet, AudioInfo& info, juce::String& error);

// Writes the sheet into the file in place. Only the safe save calls this, on its temporary copy.
// On failure: false and "No se pudo abrir el archivo para escribir" or "No se pudo guardar la ficha".
bool writeTagSheet (const juce::File& file, const TagSheet& sheet, juce::String& error);

// The generic property key of a field ("TITLE", "FEATURING", ...), or nullptr outside 0-16.
const char* propertyKeyForField (int field);

// Opens the file by its UTF-8 path; nullptr when TagLib cannot open it.
std::unique_ptr<TagLib::FileRef> openFileRef (const juce::String& path, bool readAudioProperties);

// Replaces the key's values with the trimmed value, or erases the key when that is empty.
void setOrEraseProperty (TagLib::PropertyMap& map, const char* key, const juce::String& value);

// " (feat. " + name + ")".
juce::String featuringSuffix (const juce::String& name);

// "image/png" for PNG data (more than 8 bytes), "image/jpeg" for anything else.
juce::String sniffImageMimeType (const juce::MemoryBlock& bytes);

// Saves an opened file with the tag layout chosen for its type (ID3v2.3 plus ID3v1 for MP3,
// INFO plus ID3v2.3 for WAV, ID3v2.3 for AIFF, the native tag otherwise).
bool saveTagFile (TagLib::FileRef& ref);

// Text crosses to and from TagLib as UTF-8.
juce::String toJuceString (const TagLib::String& text);
TagLib::String toTagLibString (const juce::String& text);

} // namespace sx
