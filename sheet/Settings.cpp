/*
 * Keeps the program's settings and its credit templates as two JSON files in one data folder under
 * the user's documents. Both load and save pairs go through the same two JSON helpers, which ask
 * for the folder each time and so create it when needed. Loading tolerates a file that is missing
 * or unreadable: the settings then stay as they are, while the template list comes back empty.
 * Saving rewrites the whole file and reports nothing to the caller.
 */
#include "sheet/Settings.h"

namespace sx
{

namespace
{
    juce::var readJson (const juce::String& fileName)
    {
        // A missing file loads as empty text, and text that does not parse gives a void value,
        // which the callers' type checks turn away.
        return juce::JSON::parse (getDataFolder().getChildFile (fileName).loadFileAsString());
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

void loadCreditTemplates (std::vector<CreditTemplate>& list)
{
    // Cleared before the file is read, so a failed load leaves an empty list rather than the old
    // one.
    list.clear();

    const auto json = readJson ("plantillas.json");
    if (!json.isArray())
        return;

    for (const auto& element : *json.getArray())
    {
        if (!element.isObject())
            continue;

        CreditTemplate t;
        t.name = element.getProperty ("name", {}).toString();
        // Values are keyed by field number as text, Producer under "8" for example, so renumbering
        // the fields would make stored templates load into the wrong ones.
        for (const int f : creditFields)
            t.values[(size_t)f] = element.getProperty (juce::String (f), {}).toString();

        // A template without a name is saved like the others but dropped here on the next load.
        if (t.name.isNotEmpty())
            list.push_back (std::move (t));
    }
}

void saveCreditTemplates (const std::vector<CreditTemplate>& list)
{
    juce::Array<juce::var> array;
    for (const auto& t : list)
    {
        auto* obj = new juce::DynamicObject();
        obj->setProperty ("name", t.name);
        for (const int f : creditFields)
            obj->setProperty (juce::Identifier (juce::String (f)), t.values[(size_t)f]);
        array.add (juce::var (obj));
    }
    writeJson ("plantillas.json", juce::var (array));
}

} // namespace sx
