/*
 * Maps property keys to RIFF INFO field ids through one table, which serves both the lookup and
 * the write, so a key can be written exactly when the lookup knows it.
 */
#include "sheet/RiffInfoProperties.h"

#include <taglib/infotag.h>

namespace sx
{
namespace
{
    struct InfoField
    {
        const char* key;
        const char* id;
    };

    // The fields TagLib's INFO tag reads its title, artist, album, comment, genre, year and track from.
    const InfoField infoFields[] = {{"TITLE", "INAM"}, {"ARTIST", "IART"}, {"ALBUM", "IPRD"},      {"COMMENT", "ICMT"},
                                    {"GENRE", "IGNR"}, {"DATE", "ICRD"},   {"TRACKNUMBER", "IPRT"}};

    const char* infoIdFor (const TagLib::String& key)
    {
        for (const auto& field : infoFields)
            if (key == field.key)
                return field.id;
        return nullptr;
    }
} // namespace

bool infoHoldsKey (const TagLib::String& key)
{
    return infoIdFor (key) != nullptr;
}

void setInfoProperty (TagLib::RIFF::Info::Tag& tag, const TagLib::String& key, const TagLib::String& value)
{
    const auto* id = infoIdFor (key);
    if (id == nullptr)
        return;

    auto text = value;
    // "3/12" is written as "3"; zero, a negative number or text without a leading number becomes
    // empty, which removes the field below.
    if (key == "TRACKNUMBER")
        text = value.toInt() > 0 ? TagLib::String::number (value.toInt()) : TagLib::String();

    if (text.isEmpty())
        tag.removeField (id);
    else
        tag.setFieldText (id, text);
}

} // namespace sx
