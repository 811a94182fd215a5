/*
 * Spells a key index as a short name, and expands short names into the form file names carry.
 */
#include "sheet/KeyNames.h"

namespace sx
{

namespace
{
    const char* const sharpNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const char* const flatNames[12] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
} // namespace

juce::String keyName (int key)
{
    if (key < 0)
        return {};

    const int pc = key % 12;

    if (key < 12)
    {
        const bool flat = pc == 1 || pc == 3 || pc == 8 || pc == 10;
        return flat ? flatNames[pc] : sharpNames[pc];
    }

    // Minor keys take flats on two tonics: 22 has pitch class 10 and gives "Bbm", while 13 gives
    // "C#m".
    const bool flat = pc == 3 || pc == 10;
    return juce::String (flat ? flatNames[pc] : sharpNames[pc]) + "m";
}

juce::String keyTextForFileName (const juce::String& text)
{
    const auto t = text.trim();

    if (t.isEmpty())
        return t;

    if (t.endsWithIgnoreCase ("min") || t.endsWithIgnoreCase ("maj"))
        return t;

    // Case matters here: a lower-case m marks minor, so "F#m" becomes "F# min".
    if (t.getLastCharacter() == 'm')
        return t.dropLastCharacters (1) + " min";

    return t + " maj";
}

} // namespace sx
