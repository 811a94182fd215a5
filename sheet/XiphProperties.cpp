/*
 * Sets or removes one Vorbis comment field; addField's true drops the old values first.
 */
#include "sheet/XiphProperties.h"

#include <taglib/xiphcomment.h>

namespace sx
{

void setXiphProperty (TagLib::Ogg::XiphComment& comment, const TagLib::String& key, const TagLib::String& value)
{
    if (value.isEmpty())
        comment.removeFields (key);
    else
        comment.addField (key, value, true);
}

} // namespace sx
