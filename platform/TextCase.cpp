/*
 * Lowers text one code point at a time through a C.UTF-8 locale of its own, and searches by
 * folding both strings the same way before comparing them.
 */
#include "platform/TextCase.h"

#include <locale.h>
#include <wctype.h>

namespace sx
{

namespace
{
    // A private UTF-8 character-class locale: the process's own locale is left alone.
    locale_t unicodeCtype()
    {
        static const locale_t loc = newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
        return loc;
    }

} // namespace

juce::String foldedCase (const juce::String& text)
{
    const auto loc = unicodeCtype();
    // When the system has no such locale, JUCE's lowering stands in, so both sides of a search
    // still fold alike.
    if (loc == (locale_t)0)
        return text.toLowerCase();
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        result += (juce::juce_wchar)towlower_l ((wint_t)p.getAndAdvance(), loc);
    return result;
}

bool containsIgnoringCase (const juce::String& text, const juce::String& query)
{
    return foldedCase (text).contains (foldedCase (query));
}

} // namespace sx
