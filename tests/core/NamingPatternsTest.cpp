/*
 * Runs tables of cases through the naming code in both directions: buildFileName turns a tag sheet
 * into a file name by a pattern with {tokens}, and fillSheetFromName reads fields back out of a
 * name by the same kind of pattern. The smaller parts, fieldForToken, trackNumberText and
 * tokenisePattern, are checked on their own. Sheets with content come from the helper sheet, and
 * texts with accents pass through fromUTF8.
 */
#include "sheet/NamingPatterns.h"

#include <gtest/gtest.h>

namespace
{

// Fields not listed keep their default, and a field listed twice takes the last text. The number
// is used as an index, so the -1 of an unknown token must not be passed.
sx::TagSheet sheet (std::initializer_list<std::pair<int, const char*>> values)
{
    sx::TagSheet s;
    for (const auto& [field, text] : values)
        s.fields[(size_t)field] = juce::String::fromUTF8 (text);
    return s;
}

// Case is ignored, accented capitals included, and TITULO without its accent gives Title just as
// TÍTULO does. Blanks around a name are not trimmed, so " titulo " is as unknown as genero and
// gives -1.
TEST (NamingPatterns, FieldForToken)
{
    const std::pair<const char*, int> cases[] = {
        {"n", sx::TrackNumber},   {"N", sx::TrackNumber},      {"artista", sx::Artist}, {"TITULO", sx::Title},
        {"Título", sx::Title},    {"TÍTULO", sx::Title},       {"álbum", sx::Album},    {"ÁLBUM", sx::Album},
        {"AÑO", sx::Date},        {"anio", sx::Date},          {"feat", sx::Featuring}, {"bpm", sx::Bpm},
        {"tono", sx::InitialKey}, {"productor", sx::Producer}, {" titulo ", -1},        {"", -1},
        {"genero", -1},
    };
    for (const auto& [name, field] : cases)
        EXPECT_EQ (sx::fieldForToken (juce::String::fromUTF8 (name)), field) << name;
}

TEST (NamingPatterns, BuildFileName)
{
    struct Case
    {
        const char* pattern;
        sx::TagSheet sheet;
        const char* expected;
    };
    // An empty field takes a plain separator with it, so without an artist "01 - Ana - Luz
    // (Master)" becomes "01 - Luz (Master)", but text such as "(feat. " stays. In a title "|"
    // turns into "_", and "/", ":", "?" and the like into "-". The number gets two digits, "3/12"
    // giving "03", and the key " Am " is written "A min". An unknown token writes nothing, while
    // "{titulo" without its closing brace is plain text.
    const Case cases[] = {
        {"{n} - {artista} - {titulo} (Master)",
         sheet ({{sx::TrackNumber, "1"}, {sx::Artist, "Ana"}, {sx::Title, "Luz"}}), "01 - Ana - Luz (Master)"},
        {"{n} - {artista} - {titulo} (Master)", sheet ({{sx::Artist, "Ana"}, {sx::Title, "Luz"}}),
         "Ana - Luz (Master)"},
        {"{n} - {artista} - {titulo} (Master)", sheet ({{sx::TrackNumber, "1"}, {sx::Title, "Luz"}}),
         "01 - Luz (Master)"},
        {"{n}_{titulo}", sheet ({{sx::Title, "Luz"}}), "Luz"},
        {"{titulo}_{n}", sheet ({{sx::Title, "Luz"}}), "Luz"},
        {"{artista} - {titulo} (feat. {feat}) [{bpm} {tono}]", sheet ({{sx::Artist, "Ana"}, {sx::Title, "Luz"}}),
         "Ana - Luz (feat. ) [ ]"},
        {"{titulo} [{bpm}] {tono}", sheet ({{sx::Title, "Luz"}, {sx::Bpm, "120"}, {sx::InitialKey, " Am "}}),
         "Luz [120] A min"},
        {"{titulo} ()", sheet ({{sx::Title, "Luz"}}), "Luz"},
        {"{titulo}", sheet ({{sx::Title, "AC/DC: Live?"}}), "AC-DC- Live-"},
        {"{titulo}", sheet ({{sx::Title, "a|b*c<d>e\"f\\g"}}), "a_b-c-d-e-f-g"},
        {"{titulo}", sheet ({{sx::Title, "Fin..."}}), "Fin"},
        {"{titulo} .", sheet ({{sx::Title, "Fin"}}), "Fin "},
        {"{n}", sheet ({{sx::TrackNumber, "3/12"}}), "03"},
        {"{n}", sheet ({{sx::TrackNumber, " 123"}}), "123"},
        {"{n} {titulo}", sheet ({{sx::TrackNumber, "0"}, {sx::Title, "Luz"}}), "Luz"},
        {"{n}{artista}", sheet ({}), "Source file"},
        {"{desconocido}{titulo}", sheet ({{sx::Title, "Luz"}}), "Luz"},
        {"{titulo", sheet ({{sx::Title, "Luz"}}), "{titulo"},
        {"{TÍTULO}", sheet ({{sx::Title, "Luz"}}), "Luz"},
        // A leading dot would hide the file: dots and the blanks they uncover go.
        {"{titulo}", sheet ({{sx::Title, "...Baby One More Time"}}), "Baby One More Time"},
        {"..{n} {titulo}", sheet ({{sx::TrackNumber, "2"}, {sx::Title, "Luz"}}), "02 Luz"},
        {". .{titulo}", sheet ({{sx::Title, "Luz"}}), "Luz"},
        {"{titulo}", sheet ({{sx::Title, ".Luz.de.día."}}), "Luz.de.día"},
        // A leading "~" reads as a home folder: it goes like a dot.
        {"{titulo}", sheet ({{sx::Title, "~Intro"}}), "Intro"},
        {"{titulo}", sheet ({{sx::Title, "~ .~Intro~"}}), "Intro~"},
        {"{n} {titulo}", sheet ({{sx::Title, "~Intro"}}), "Intro"},
        // Control characters and direction marks never reach a name.
        {"{titulo}", sheet ({{sx::Title, "Luz\nde\tdía\r\x7f"}}), "Luzdedía"},
        {"{titulo}", sheet ({{sx::Title, "\t~Intro"}}), "Intro"},
        {"{titulo}", sheet ({{sx::Title, "Luz \u202egpj.exe"}}), "Luz gpj.exe"},
        {"{titulo}", sheet ({{sx::Title, "\u202a\u202b\u202cA\u202d\u2066\u2067\u2068\u2069"}}), "A"},
        {"{titulo}", sheet ({{sx::Title, "\u2069~Intro\u202e."}}), "Intro"},
    };
    // The folder has a dot in its name too, so cutting the extension must look at the last part of
    // the path; this shows in the case that falls back to "Source file".
    for (const auto& c : cases)
        EXPECT_EQ (sx::buildFileName (juce::String::fromUTF8 (c.pattern), c.sheet, "/music/in.dir/Source file.wav"),
                   juce::String::fromUTF8 (c.expected))
            << c.pattern;

    EXPECT_EQ (sx::buildFileName ("{titulo}", sx::TagSheet(), "/music/no-extension"), "no-extension");
    // The fallback name is cleaned like a built one, so its leading dot goes.
    EXPECT_EQ (sx::buildFileName ("{titulo}", sx::TagSheet(), "/music/.oculto.wav"), "oculto");
    EXPECT_EQ (sx::buildFileName ("{titulo}", sx::TagSheet(), "/music/~viejo.wav"), "viejo");
    // The pattern and the source name without its extension are both "..." and clean down to
    // nothing, which leaves the fixed title.
    EXPECT_EQ (sx::buildFileName ("...", sx::TagSheet(), "/music/....wav"), juce::String::fromUTF8 ("Sin título"));
}

// Reads the digits after leading blanks up to the first other character and pads to two places:
// "007" is 7, so "07". Zero, or a sign or letter in front, gives an empty text.
TEST (NamingPatterns, TrackNumberText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"3", "03"}, {"12", "12"}, {"123", "123"}, {"3/12", "03"}, {"  7", "07"},
        {"0", ""},   {"", ""},     {"x3", ""},     {"-2", ""},     {"007", "07"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (sx::trackNumberText (sheet ({{sx::TrackNumber, text}})), juce::String (expected)) << text;
}

TEST (NamingPatterns, FillSheetFromNameMatches)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        std::vector<std::pair<int, const char*>> expected;
    };
    // A field runs up to the next literal, and one at the end takes the rest. Of two adjacent
    // fields the first takes everything and the second is emptied. "00" is no track number and
    // gives an empty field, {x} swallows "skip" without storing it, and text after a closing
    // literal is ignored.
    const Case cases[] = {
        {"{artista} - {titulo}", "Ana - Luz", {{sx::Artist, "Ana"}, {sx::Title, "Luz"}}},
        {"{n} - {artista} - {titulo}",
         "05 - Ana - Luz (Remix)",
         {{sx::TrackNumber, "5"}, {sx::Artist, "Ana"}, {sx::Title, "Luz (Remix)"}}},
        {"{artista}{titulo}", "Ana - Luz", {{sx::Artist, "Ana - Luz"}, {sx::Title, ""}}},
        {"{n} {x} {titulo}", "00 skip Luz", {{sx::TrackNumber, ""}, {sx::Title, "Luz"}}},
        {"{titulo} (Master)", "Luz (Master) extra", {{sx::Title, "Luz"}}},
    };
    for (const auto& c : cases)
    {
        // Title starts as "old" to show that an empty match overwrites it, while a comment and a
        // total not named by the pattern must survive.
        auto s = sheet ({{sx::Comment, "kept"}, {sx::Title, "old"}});
        s.trackTotal = 9;
        ASSERT_TRUE (sx::fillSheetFromName (c.pattern, c.name, s)) << c.pattern << " / " << c.name;
        for (const auto& [field, text] : c.expected)
            EXPECT_EQ (s.fields[(size_t)field], juce::String (text)) << c.pattern << " field " << field;
        EXPECT_EQ (s.fields[sx::Comment], "kept");
        EXPECT_EQ (s.trackTotal, 9);
    }
}

TEST (NamingPatterns, FillSheetFromNameRejectsWithoutTouchingTheSheet)
{
    // Each pattern has a literal that the name lacks; the last differs only in the case of its
    // first letter, so literals compare with case.
    const std::pair<const char*, const char*> cases[] = {
        {"{artista} - {titulo}", "Ana_Luz"},
        {"{n}. {titulo}", "Luz"},
        {"Intro {titulo}", "intro Luz"},
    };
    for (const auto& [pattern, name] : cases)
    {
        auto s = sheet ({{sx::Artist, "A"}, {sx::Title, "T"}});
        const auto before = s;
        EXPECT_FALSE (sx::fillSheetFromName (pattern, name, s)) << pattern;
        EXPECT_EQ (s, before);
    }

    // A pattern without fields can match and has nothing to store: the empty one fits, and "Ana"
    // needs only to be the beginning of the name.
    auto s = sheet ({{sx::Title, "T"}});
    const auto before = s;
    EXPECT_TRUE (sx::fillSheetFromName ("", "anything", s));
    EXPECT_TRUE (sx::fillSheetFromName ("Ana", "Ana - Luz", s));
    EXPECT_EQ (s, before);
}

TEST (NamingPatterns, TokeniseNeverGivesTwoLiteralsInARow)
{
    // A brace that is not closed becomes a literal, and the unknown {x} stays a field with -1,
    // which keeps " - " and "{" apart as two literals.
    const auto tokens = sx::tokenisePattern ("{n}{titulo} - {x}{");
    // The checks below index up to 4, so a wrong count stops the test here.
    ASSERT_EQ (tokens.size(), 5u);
    EXPECT_TRUE (tokens[0].isField);
    EXPECT_EQ (tokens[0].field, sx::TrackNumber);
    EXPECT_EQ (tokens[1].field, sx::Title);
    EXPECT_FALSE (tokens[2].isField);
    EXPECT_EQ (tokens[2].text, " - ");
    EXPECT_TRUE (tokens[3].isField);
    EXPECT_EQ (tokens[3].field, -1);
    EXPECT_FALSE (tokens[4].isField);
    EXPECT_EQ (tokens[4].text, "{");
}

} // namespace
