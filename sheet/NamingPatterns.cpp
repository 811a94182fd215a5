/*
 * Turns a naming pattern into a file name and reads a file name back into a sheet, both through
 * the same list of literal and field tokens. Building joins the token texts, tidies the separators
 * that empty fields leave and sanitises the result, falling back on the source's name and then on
 * a fixed title. Reading walks the name from left to right, with a literal marking the end of the
 * field before it, and collects the values in a copy of the fields until the whole pattern has
 * fitted.
 */
#include "sheet/NamingPatterns.h"

#include "sheet/KeyNames.h"

namespace sx
{

namespace
{
    // Lower case that does not depend on the C library's locale for the accented capitals of Latin-1.
    juce::String foldCase (const juce::String& s)
    {
        juce::String out;
        for (auto p = s.getCharPointer(); !p.isEmpty(); ++p)
        {
            auto c = *p;
            // Capitals here sit 0x20 below their small letters, so 0xCD becomes 0xED; 0xD7 is the
            // multiplication sign and has no small form.
            if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
                c += 0x20;
            else
                c = juce::CharacterFunctions::toLowerCase (c);
            out += juce::String::charToString (c);
        }
        return out;
    }

    // The decimal number at the start of the text (leading blanks skipped); 0 when there is none.
    juce::int64 leadingNumber (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (*p == ' ' || *p == '\t')
            ++p;

        juce::int64 n = 0;
        bool any = false;
        for (; juce::CharacterFunctions::isDigit (*p); ++p)
        {
            any = true;
            // The cap keeps a long run of digits from overflowing: ten times the cap plus nine
            // still fits in 64 bits.
            n = juce::jmin ((juce::int64)1000000000000LL, n * 10 + (*p - '0'));
        }
        return any ? n : 0;
    }

    // Control characters (a newline, a tab) and the marks that turn the direction of the text around make a name
    // read differently from what it is.
    bool isHiddenCharacter (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
    }

    juce::String withoutHiddenCharacters (const juce::String& text)
    {
        juce::String kept;
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            if (!isHiddenCharacter (*p))
                kept += juce::String::charToString (*p);
        return kept;
    }

    juce::String fieldValue (int field, const TagSheet& sheet)
    {
        // An unlisted token name arrives as -1 and adds nothing to the file name; it must not
        // reach the array index below.
        if (field < 0)
            return {};
        if (field == TrackNumber)
            return trackNumberText (sheet);

        const auto text = sheet.fields[(size_t)field].trim();
        return field == InitialKey ? keyTextForFileName (text) : text;
    }
} // namespace

int fieldForToken (const juce::String& name)
{
    struct Row
    {
        const char* name;
        int field;
    };
    // Names must be in lower case here, since only the name being looked up is folded.
    static const Row rows[] = {
        {"n", TrackNumber},   {"artista", Artist}, {"titulo", Title},       {"t\xc3\xadtulo", Title},
        {"feat", Featuring},  {"album", Album},    {"\xc3\xa1lbum", Album}, {"anio", Date},
        {"a\xc3\xb1o", Date}, {"bpm", Bpm},        {"tono", InitialKey},    {"productor", Producer},
    };

    const auto folded = foldCase (name);
    for (const auto& row : rows)
        if (folded == juce::String::fromUTF8 (row.name))
            return row.field;
    return -1;
}

std::vector<NameToken> tokenisePattern (const juce::String& pattern)
{
    std::vector<NameToken> tokens;
    juce::String literal;
    const int len = pattern.length();

    for (int i = 0; i < len; ++i)
    {
        // A brace that is never closed counts as plain text, so "{n" stays in the name as written.
        const int close = pattern[i] == '{' ? pattern.indexOfChar (i + 1, '}') : -1;
        if (close < 0)
        {
            literal += juce::String::charToString (pattern[i]);
            continue;
        }

        if (literal.isNotEmpty())
            tokens.push_back ({false, -1, literal});
        literal.clear();
        tokens.push_back ({true, fieldForToken (pattern.substring (i + 1, close)), {}});
        // The loop's own increment then steps past the closing brace.
        i = close;
    }

    if (literal.isNotEmpty())
        tokens.push_back ({false, -1, literal});
    return tokens;
}

juce::String trackNumberText (const TagSheet& sheet)
{
    const auto n = leadingNumber (sheet.fields[TrackNumber]);
    // 7 gives "07" and "3/12" gives "03", while 123 keeps its three digits.
    return n < 1 ? juce::String() : juce::String (n).paddedLeft ('0', 2);
}

juce::String sanitiseFileName (juce::String name)
{
    // The two lists pair up by position: "|" becomes "_" and the other eight become "-". Hidden
    // characters go first so that trim reaches blanks they were shielding.
    name = withoutHiddenCharacters (name).replaceCharacters ("\\/:*?\"<>|", "--------_").trim();
    while (name.endsWithChar ('.'))
        name = name.dropLastCharacters (1);
    // A leading dot hides the file on this system, and the adding of files skips it; a leading "~" is read as a
    // home folder by path parsers and shells.
    while (name.startsWithChar ('.') || name.startsWithChar ('~'))
        name = name.substring (1).trimStart();
    return name;
}

juce::String buildFileName (const juce::String& pattern, const TagSheet& sheet, const juce::String& sourcePath)
{
    juce::String out;
    for (const auto& token : tokenisePattern (pattern))
        out += token.isField ? fieldValue (token.field, sheet) : token.text;

    // Brackets and separators left behind by empty tokens.
    out = out.replace ("()", "").replace ("[]", "");
    // An empty middle field turns "A -  - T" into "A - T". The dashes are matched with both blanks
    // between them, so that step must precede the collapsing of blanks. Each pass halves a run of
    // blanks, so four bring 16 down to one.
    for (int pass = 0; pass < 4; ++pass)
        out = out.replace ("-  -", "-").replace ("  ", " ");
    out = out.trim();

    // Removing one separator can expose another: "_- T" becomes "- T", then "T". The dash needs
    // its blank, so a name such as "-5" keeps its sign.
    for (;;)
    {
        if (out.startsWith ("- "))
            out = out.substring (2).trim();
        else if (out.startsWithChar ('_'))
            out = out.substring (1).trim();
        else
            break;
    }
    for (;;)
    {
        if (out.endsWith (" -"))
            out = out.dropLastCharacters (2).trim();
        else if (out.endsWithChar ('_'))
            out = out.dropLastCharacters (1).trim();
        else
            break;
    }

    // Runs on the joined text, so a slash from a field or from the pattern is replaced alike. It
    // can empty the name, as with a title of "...", hence the checks after it.
    out = sanitiseFileName (out);
    if (out.isEmpty())
        out = sanitiseFileName (juce::File::createFileWithoutCheckingPath (sourcePath).getFileNameWithoutExtension());
    if (out.isEmpty()) // a source named only with dots
        out = juce::String::fromUTF8 ("Sin título");
    return out;
}

bool fillSheetFromName (const juce::String& pattern, const juce::String& name, TagSheet& sheet)
{
    const auto tokens = tokenisePattern (pattern);
    auto work = sheet.fields;
    // Index of the first character of the name that no token has consumed yet.
    int p = 0;

    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const auto& token = tokens[i];

        if (!token.isField)
        {
            if (!name.substring (p).startsWith (token.text))
                return false;
            p += token.text.length();
            continue;
        }

        // A field with no literal directly after it takes the rest of the name.
        int end = name.length();
        if (i + 1 < tokens.size() && !tokens[i + 1].isField)
        {
            // The first match ends the field: "{artista} - {titulo}" splits "A - B - C" into "A"
            // and "B - C".
            end = name.indexOf (p, tokens[i + 1].text);
            if (end < 0)
                return false;
        }

        const auto value = name.substring (p, end).trim();
        // Stops before the literal, which the next round checks and steps over.
        p = end;

        if (token.field == TrackNumber)
        {
            const auto n = leadingNumber (value);
            // "07" is stored as "7"; text without a number of at least 1 clears the field.
            work[TrackNumber] = n < 1 ? juce::String() : juce::String (n);
        }
        else if (token.field >= 0)
        {
            work[(size_t)token.field] = value;
        }
    }

    sheet.fields = work;
    return true;
}

} // namespace sx
