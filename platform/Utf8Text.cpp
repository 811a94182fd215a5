#include "platform/Utf8Text.h"

#include <cstring>

namespace sx
{

namespace
{
    // The length of the well-formed UTF-8 sequence at bytes[0], or 0 when none starts there.
    size_t sequenceLength (const unsigned char* bytes, size_t size)
    {
        const unsigned lead = bytes[0];
        if (lead == 0)
            return 0;
        if (lead < 0x80)
            return 1;

        size_t length = 0;
        unsigned lowest = 0x80, highest = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            lowest = lead == 0xe0 ? 0xa0 : 0x80;
            highest = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            lowest = lead == 0xf0 ? 0x90 : 0x80;
            highest = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return 0; // a continuation byte, an overlong lead (C0, C1) or F5 to FF

        if (size < length)
            return 0;
        // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
        if (bytes[1] < lowest || bytes[1] > highest)
            return 0;
        for (size_t i = 2; i < length; ++i)
            if ((bytes[i] & 0xc0) != 0x80)
                return 0;
        return length;
    }
} // namespace

bool isUtf8Text (const char* bytes, size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*> (bytes);
    for (size_t i = 0; i < size;)
    {
        const auto n = sequenceLength (b + i, size - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::optional<juce::String> utf8Text (const char* bytes, size_t size)
{
    if (!isUtf8Text (bytes, size))
        return std::nullopt;
    if (size == 0)
        return juce::String();
    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size));
}

juce::String utf8ForDisplay (const char* bytes, size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*> (bytes);
    juce::MemoryOutputStream out;
    for (size_t i = 0; i < size;)
    {
        if (const auto n = sequenceLength (b + i, size - i); n > 0)
        {
            out.write (b + i, n);
            i += n;
        }
        else
        {
            out.write ("\xef\xbf\xbd", 3); // U+FFFD REPLACEMENT CHARACTER
            ++i;
        }
    }
    return *utf8Text (static_cast<const char*> (out.getData()), out.getDataSize());
}

// The raw bytes up to the terminator: nothing here walks an unchecked String as characters.
bool isUtf8Text (const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    return isUtf8Text (raw, std::strlen (raw));
}

juce::String utf8ForDisplay (const juce::String& unchecked)
{
    const char* raw = unchecked.toRawUTF8();
    return utf8ForDisplay (raw, std::strlen (raw));
}

} // namespace sx
