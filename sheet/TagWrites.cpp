/*
 * Applies a list of property changes to the tags a file holds, and builds the property map that
 * stands for the sheet. The writer finds the file's concrete type by casts and passes the changes
 * one by one to that format's setter; a type without a branch of its own goes through TagLib's
 * generic map. Tags are edited in memory, so the caller still has to save the file.
 */
#include "sheet/TagWrites.h"

#include "sheet/ApeProperties.h"
#include "sheet/Id3v2Properties.h"
#include "sheet/Mp4Properties.h"
#include "sheet/RiffInfoProperties.h"
#include "sheet/XiphProperties.h"

#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

namespace sx
{
namespace
{
    template <typename Setter> void applyChanges (const PropertyChanges& changes, Setter&& set)
    {
        for (const auto& change : changes)
            set (change.key, change.value);
    }

    void writeId3v2 (TagLib::ID3v2::Tag& tag, const PropertyChanges& changes, const TagLib::PropertyMap& current)
    {
        // The tag is filled before the changes go in, because the first change would make it
        // non-empty and because changes applied last win over copied values. If the file reads as
        // title "X" and the change sets the artist, the tag ends up with both.
        if (tag.isEmpty())
            for (const auto& [key, values] : current)
                addId3v2PropertyIfAbsent (tag, key, values);
        applyChanges (changes, [&] (auto& key, auto& value) { setId3v2Property (tag, key, value); });
    }

    void writeInfo (TagLib::RIFF::Info::Tag& tag, const PropertyChanges& changes, const TagLib::PropertyMap& current)
    {
        // One text goes into each INFO field, so the first of several values is copied. front()
        // needs a non-empty list, hence the inner test.
        if (tag.isEmpty())
            for (const auto& [key, values] : current)
                if (!values.isEmpty())
                    setInfoProperty (tag, key, values.front());
        applyChanges (changes, [&] (auto& key, auto& value) { setInfoProperty (tag, key, value); });
    }

    // Files of other types: the generic map, which may rebuild what it cannot map one to one.
    void writeThroughPropertyMap (TagLib::File& file, const PropertyChanges& changes)
    {
        auto map = file.properties();
        applyChanges (changes,
                      [&] (auto& key, auto& value)
                      {
                          // An empty value means removal; otherwise the single value takes the
                          // place of however many the key had.
                          if (value.isEmpty())
                              map.erase (key);
                          else
                              map.replace (key, TagLib::StringList (value));
                      });
        file.setProperties (map);
    }
} // namespace

TagLib::PropertyMap sheetPropertiesOf (TagLib::File& file)
{
    auto map = file.properties();
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*> (&file); mp4 != nullptr && mp4->tag() != nullptr)
        addMp4FreeformProperties (*mp4->tag(), map);
    if (auto* id3 = id3v2TagOf (file, false))
        addInvolvedPeople (*id3, map);
    return map;
}

void writeChangedProperties (TagLib::File& file, const PropertyChanges& changes, const TagLib::PropertyMap& current)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*> (&file))
    {
        // Passing true creates a missing ID3v2 tag, so the pointer can be dereferenced. An APEv2
        // tag is changed only where one exists; none is added.
        writeId3v2 (*mpeg->ID3v2Tag (true), changes, current);
        if (mpeg->hasAPETag())
            applyChanges (changes, [&] (auto& key, auto& value) { setApeProperty (*mpeg->APETag(), key, value); });
    }
    else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*> (&file))
    {
        // Both WAV tags take the same changes, or a program that reads the other one would still
        // show the old values.
        writeId3v2 (*wav->ID3v2Tag(), changes, current);
        writeInfo (*wav->InfoTag(), changes, current);
    }
    else if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*> (&file))
        writeId3v2 (*aiff->tag(), changes, current);
    else if (auto* flac = dynamic_cast<TagLib::FLAC::File*> (&file))
        applyChanges (changes,
                      [&] (auto& key, auto& value) { setXiphProperty (*flac->xiphComment (true), key, value); });
    else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*> (&file); mp4 != nullptr && mp4->tag() != nullptr)
        applyChanges (changes, [&] (auto& key, auto& value) { setMp4Property (*mp4->tag(), key, value); });
    else
        writeThroughPropertyMap (file, changes);
}

} // namespace sx
