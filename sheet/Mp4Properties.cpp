#include "sheet/Mp4Properties.h"

#include "sheet/TagFile.h"

#include <taglib/mp4tag.h>

namespace sx
{
namespace
{
    const char* const freeformPrefix = "----:com.apple.iTunes:";

    bool isFreeform (const TagLib::String& atom)
    {
        return atom.startsWith ("----:");
    }

    // The atom and item TagLib stores a property as, found by letting a scratch tag store it; for keys it
    // has no atom for, the free-form atom other taggers use: the key itself, except the musical key, which
    // is "initialkey". The item holds the value, or a stand-in when the value is empty.
    std::pair<TagLib::String, TagLib::MP4::Item> atomFor (const TagLib::String& key, const TagLib::String& value)
    {
        const auto text = value.isEmpty() ? TagLib::String ("1") : value;
        TagLib::MP4::Tag scratch;
        TagLib::PropertyMap one;
        one.insert (key, TagLib::StringList (text));
        scratch.setProperties (one);
        if (!scratch.itemMap().isEmpty())
            return *scratch.itemMap().begin();

        const auto name = key == "INITIALKEY" ? TagLib::String ("initialkey") : key;
        return {TagLib::String (freeformPrefix) + name, TagLib::MP4::Item (TagLib::StringList (text))};
    }

    // The atoms of the tag that stand for the given atom: itself, and for free-form atoms every letter case.
    TagLib::StringList atomsLike (const TagLib::MP4::Tag& tag, const TagLib::String& atom)
    {
        TagLib::StringList names;
        const auto wanted = atom.upper();
        for (const auto& [name, item] : tag.itemMap())
            if (name == atom || (isFreeform (atom) && name.upper() == wanted))
                names.append (name);
        return names;
    }
} // namespace

void addMp4FreeformProperties (const TagLib::MP4::Tag& tag, TagLib::PropertyMap& map)
{
    for (int field = 0; field < fieldCount; ++field)
    {
        const TagLib::String key (propertyKeyForField (field));
        if (map.contains (key) && !map[key].isEmpty())
            continue;
        const auto atom = atomFor (key, {}).first;
        if (!isFreeform (atom))
            continue;
        for (const auto& name : atomsLike (tag, atom))
        {
            const auto values = tag.item (name).toStringList();
            if (!values.isEmpty())
            {
                map.replace (key, values);
                break;
            }
        }
    }
}

void setMp4Property (TagLib::MP4::Tag& tag, const TagLib::String& key, const TagLib::String& value)
{
    const auto [atom, item] = atomFor (key, value);
    const auto present = atomsLike (tag, atom);
    for (unsigned int i = value.isEmpty() ? 0 : 1; i < present.size(); ++i)
        tag.removeItem (present[i]);
    if (!value.isEmpty())
        tag.setItem (present.isEmpty() ? atom : present.front(), item);
}

} // namespace sx
