#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST (Utf8Text, OnlyWellFormedTextPasses)
{
    const struct
    {
        std::string bytes;
        bool text;
    } cases[] = {
        {"", true},
        {"Intro.wav", true},
        {"m\xc3\xbasica", true},    // ú
        {"\xe2\x82\xac", true},     // €
        {"\xf0\x9d\x84\x9e", true}, // U+1D11E, four bytes
        {"\xf4\x8f\xbf\xbf", true}, // U+10FFFF, the last
        {"Caf\xe9.wav", false},     // Latin-1, as old archives name files
        {"\x8a", false},            // a lone continuation byte
        {"x\xc9", false},           // a lead byte at the very end
        {"\xca.wav", false},
        {"\xfa\x80\x80", false},     // no lead byte of a valid length
        {"\xe2\x82", false},         // cut short
        {"\xc0\xaf", false},         // overlong "/"
        {"\xe0\x80\xaf", false},     // overlong "/" in three bytes
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"\xff", false},
        {std::string ("a\0b", 3), false}, // a NUL inside
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (sx::isUtf8Text (c.bytes.data(), c.bytes.size()), c.text) << c.bytes;
        const auto text = sx::utf8Text (c.bytes.data(), c.bytes.size());
        ASSERT_EQ (text.has_value(), c.text) << c.bytes;
        if (c.text)
        {
            EXPECT_EQ (text->toStdString(), c.bytes);
        }
    }
}

TEST (Utf8Text, NamesThatAreNotTextReadWithReplacementCharacters)
{
    const auto shown = [] (const std::string& bytes) { return sx::utf8ForDisplay (bytes.data(), bytes.size()); };
    EXPECT_EQ (shown ("Caf\xe9.wav"), juce::String::fromUTF8 ("Caf\xef\xbf\xbd.wav"));
    EXPECT_EQ (shown ("a\xe2\x82"), juce::String::fromUTF8 ("a\xef\xbf\xbd\xef\xbf\xbd"));
    EXPECT_EQ (shown ("m\xc3\xbasica"), juce::String::fromUTF8 ("m\xc3\xbasica"));

    // A String JUCE made from such bytes unchecked is judged and shown by its bytes alone.
    const char raw[] = "/x/\xe9t\xe9.mp3";
    const auto unchecked = juce::String::fromUTF8 (raw, (int)sizeof (raw) - 1);
    EXPECT_FALSE (sx::isUtf8Text (unchecked));
    EXPECT_EQ (sx::utf8ForDisplay (unchecked), juce::String::fromUTF8 ("/x/\xef\xbf\xbdt\xef\xbf\xbd.mp3"));
    EXPECT_TRUE (sx::isUtf8Text (juce::String::fromUTF8 ("/x/\xc3\xa9t\xc3\xa9.mp3")));
}

} // namespace
