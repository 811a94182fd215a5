/*
 * Carries sheet keys in and out of an MP4 tag's free-form atoms, alongside TagLib's property map.
 * Reading fills gaps in the map; storing needs the keys setProperties() refused, so it has to run
 * after that call. Both directions share one key list and one case-blind atom lookup, and change
 * the map or the tag in memory without saving the file.
 */
#include "sheet/Mp4FreeformKeys.h"

#include "sheet/TagFile.h"

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

namespace sx
{
namespace
{
    const char* const freeformPrefix = "----:com.apple.iTunes:";

    // The atom name other taggers use: the key itself, except the musical key, which is "initialkey".
    TagLib::String atomNameFor (const TagLib::String& key)
    {
        return TagLib::String (freeformPrefix) + (key == "INITIALKEY" ? TagLib::String ("initialkey") : key);
    }

    // An atom another program wrote in a different letter case still counts.
    TagLib::String findAtom (const TagLib::MP4::Tag& tag, const TagLib::String& key)
    {
        const auto wanted = atomNameFor (key).upper();
        for (const auto& item : tag.itemMap())
            if (item.first.upper() == wanted)
                return item.first;
        return {};
    }

    template <typename Fn> void forEachSheetKey (Fn&& fn)
    {
        // The track number is left out, so its free-form atoms are neither read nor removed here.
        for (int field = 0; field < fieldCount; ++field)
            if (field != TrackNumber)
                fn (TagLib::String (propertyKeyForField (field)));
    }

    TagLib::MP4::Tag* mp4TagOf (TagLib::File& file)
    {
        auto* mp4 = dynamic_cast<TagLib::MP4::File*> (&file);
        return mp4 != nullptr ? mp4->tag() : nullptr;
    }
} // namespace

void addMp4FreeformProperties (TagLib::File& file, TagLib::PropertyMap& map)
{
    auto* tag = mp4TagOf (file);
    if (tag == nullptr)
        return;

    forEachSheetKey (
        [&] (const TagLib::String& key)
        {
            // A value the map already holds wins over the free-form one.
            if (map.contains (key) && !map[key].isEmpty())
                return;
            const auto atom = findAtom (*tag, key);
            if (atom.isEmpty())
                return;
            const auto values = tag->item (atom).toStringList();
            if (!values.isEmpty())
                map.replace (key, values);
        });
}

void storeMp4FreeformProperties (TagLib::File& file, const TagLib::PropertyMap& wanted,
                                 const TagLib::PropertyMap& ignored)
{
    auto* tag = mp4TagOf (file);
    if (tag == nullptr)
        return;

    forEachSheetKey (
        [&] (const TagLib::String& key)
        {
            if (wanted.contains (key) && !wanted[key].isEmpty())
            {
                if (ignored.contains (key))
                {
                    // Spellings such as "InitialKey" and "initialkey" can exist side by side, so
                    // the lookup repeats until none is left, and then one atom is set.
                    for (auto atom = findAtom (*tag, key); !atom.isEmpty(); atom = findAtom (*tag, key))
                        tag->removeItem (atom);
                    tag->setItem (atomNameFor (key), TagLib::MP4::Item (wanted[key]));
                }
                return;
            }
            // An empty value counts as absent, so clearing a field removes its atoms too.
            for (auto atom = findAtom (*tag, key); !atom.isEmpty(); atom = findAtom (*tag, key))
                tag->removeItem (atom);
        });
}

} // namespace sx
