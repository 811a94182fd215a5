#include "sheet/ApeProperties.h"

#include <taglib/apetag.h>

namespace sx
{
namespace
{
    // The item key TagLib stores a property under ("TRACK" for TRACKNUMBER, "YEAR" for DATE, ...), found
    // by letting a scratch tag store it.
    TagLib::String apeItemKeyFor (const TagLib::String& key)
    {
        TagLib::APE::Tag scratch;
        TagLib::PropertyMap one;
        one.insert (key, TagLib::StringList ("1"));
        scratch.setProperties (one);
        const auto& items = scratch.itemListMap();
        return items.isEmpty() ? TagLib::String() : items.begin()->second.key();
    }
} // namespace

void setApeProperty (TagLib::APE::Tag& tag, const TagLib::String& key, const TagLib::String& value)
{
    const auto itemKey = apeItemKeyFor (key);
    if (itemKey.isEmpty())
        return;

    const auto& items = tag.itemListMap(); // keyed in upper case
    const auto existing = items.find (itemKey.upper());
    if (value.isEmpty())
    {
        tag.removeItem (itemKey);
        return;
    }
    if (existing != items.end() && existing->second.type() == TagLib::APE::Item::Text)
    {
        auto item = existing->second;
        item.setValue (value);
        tag.setItem (item.key(), item);
        return;
    }
    tag.addValue (itemKey, value, true);
}

} // namespace sx
