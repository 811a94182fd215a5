#include "sheet/Settings.h"

#include "platform/RenameNoReplace.h"
#include "platform/SmallTextFile.h"

#include <sys/stat.h>

namespace sx
{

namespace
{
    constexpr size_t maxJsonBytes = 4 << 20; // both files hold a few kilobytes
    constexpr int maxJsonDepth = 64;         // they nest two levels
    constexpr const char* templatesFileName = "plantillas.json";

    // JSON::parse recurses once per level of arrays and objects: a hostile file nested deep enough overflows the
    // stack, so the depth is measured first, outside strings. JUCE's parser also takes strings in single quotes.
    bool nestsWithin (const juce::String& text, int maxDepth)
    {
        int depth = 0;
        juce::juce_wchar quote = 0; // the quote of the string being read, or 0
        bool escaped = false;
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (quote != 0)
            {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[' || c == '{')
            {
                if (++depth > maxDepth)
                    return false;
            }
            else if (c == ']' || c == '}')
                --depth;
        }
        return true;
    }

    // The file's JSON, or nothing when it is missing, is not a small regular file of text, nests too deep or does
    // not parse. Text of blanks only parses as nothing too.
    std::optional<juce::var> readJsonFile (const juce::File& file)
    {
        const auto text = readSmallTextFile (file, maxJsonBytes);
        if (!text || !nestsWithin (*text, maxJsonDepth))
            return std::nullopt;
        juce::var value;
        if (juce::JSON::parse (*text, value).failed())
            return std::nullopt;
        return value;
    }

    juce::var readJson (const juce::String& fileName)
    {
        return readJsonFile (getDataFolder().getChildFile (fileName)).value_or (juce::var());
    }

    // A templates file that holds something (any entry: a link, a FIFO too) and does not parse as a JSON array.
    bool holdsUnreadableTemplates (const juce::File& file)
    {
        const auto path = file.getFullPathName().toRawUTF8();
        struct stat st;
        if (::lstat (path, &st) != 0)
            return false;
        if (S_ISREG (st.st_mode) && st.st_size == 0)
            return false; // nothing stored
        const auto json = readJsonFile (file);
        return !json || !json->isArray();
    }

    void writeJson (const juce::String& fileName, const juce::var& value)
    {
        // Multi-line JSON, UTF-8 without a byte-order mark, CR LF line ends; a failed write keeps the old file.
        getDataFolder().getChildFile (fileName).replaceWithText (juce::JSON::toString (value, false, 15), false, false,
                                                                 "\r\n");
    }
} // namespace

juce::File getDataFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                      .getChildFile ("HARROWDENE")
                      .getChildFile ("SONDRIX");
    (void)folder.createDirectory();
    return folder;
}

void Settings::load()
{
    const auto json = readJson ("ajustes.json");
    if (!json.isObject() && !json.isArray())
        return;

    wav = json.getProperty ("wav", wav);
    mp3 = json.getProperty ("mp3", mp3);
    flac = json.getProperty ("flac", flac);
    pattern = json.getProperty ("pattern", pattern).toString();
    // Unlike the keys above, a missing key here gives empty text, whatever the record held before.
    exportDir = json.getProperty ("exportDir", {}).toString();
    lastDir = json.getProperty ("lastDir", {}).toString();
    autoTemplate = json.getProperty ("autoTemplate", {}).toString();
    allMask = json.getProperty ("allMask", allMask);
}

void Settings::save() const
{
    // The object is reference counted: the var built from it below takes it over and frees it.
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("wav", wav);
    obj->setProperty ("mp3", mp3);
    obj->setProperty ("flac", flac);
    obj->setProperty ("pattern", pattern);
    obj->setProperty ("exportDir", exportDir);
    obj->setProperty ("lastDir", lastDir);
    obj->setProperty ("autoTemplate", autoTemplate);
    obj->setProperty ("allMask", allMask);
    writeJson ("ajustes.json", juce::var (obj));
}

bool loadCreditTemplates (std::vector<CreditTemplate>& list)
{
    list.clear();

    const auto json = readJson (templatesFileName);
    if (!json.isArray())
        return !holdsUnreadableTemplates (getDataFolder().getChildFile (templatesFileName));

    for (const auto& element : *json.getArray())
    {
        if (!element.isObject())
            continue;

        CreditTemplate t;
        t.name = element.getProperty ("name", {}).toString();
        for (const int f : creditFields)
            t.values[(size_t)f] = element.getProperty (juce::String (f), {}).toString();

        if (t.name.isNotEmpty())
            list.push_back (std::move (t));
    }
    return true;
}

bool saveCreditTemplates (const std::vector<CreditTemplate>& list, juce::File* setAside)
{
    // What the user stored there is never written over unread: a file that does not load goes aside first.
    const auto file = getDataFolder().getChildFile (templatesFileName);
    if (holdsUnreadableTemplates (file))
    {
        const auto aside = file.getParentDirectory().getNonexistentChildFile ("plantillas-sin-leer", ".json", false);
        if (renameWithoutReplacing (file, aside) != RenameOutcome::renamed)
            return false;
        if (setAside != nullptr)
            *setAside = aside;
    }

    juce::Array<juce::var> array;
    for (const auto& t : list)
    {
        auto* obj = new juce::DynamicObject();
        obj->setProperty ("name", t.name);
        for (const int f : creditFields)
            obj->setProperty (juce::Identifier (juce::String (f)), t.values[(size_t)f]);
        array.add (juce::var (obj));
    }
    writeJson (templatesFileName, juce::var (array));
    return true;
}

} // namespace sx
