/*
 * Edits single properties of an ID3v2 tag in memory, changing the frames that hold them and
 * leaving the rest of the tag alone. A key can live in two places, an ordinary frame or a
 * role/person pair inside a TIPL list, so reads and writes look at both. A write first updates or
 * removes the existing holders and adds a frame or pair only when none of them took the value.
 * Saving the file is left to the caller.
 */
#include "sheet/Id3v2Properties.h"

#include <taglib/aifffile.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/urllinkframe.h>
#include <taglib/wavfile.h>

namespace sx
{
namespace
{
    using TagLib::ID3v2::Frame;
    using TagLib::ID3v2::TextIdentificationFrame;

    // These frames pack many people into one frame. They must stay out of the ordinary frame
    // search, because setHoldingFrames removes whole frames and would drop every other credit
    // along with the one being edited.
    bool isPeopleList (const Frame& frame)
    {
        return frame.frameID() == "TIPL" || frame.frameID() == "TMCL";
    }

    // The role of an involved-people list that stands for the key ("PRODUCER", "DJ-MIX"), upper case;
    // empty for keys that are no role.
    TagLib::String roleFor (const TagLib::String& key)
    {
        const auto& roles = TextIdentificationFrame::involvedPeopleMap();
        // The lookup is exact, so the key has to arrive in upper case: "producer" would count as
        // no role.
        const auto it = roles.find (key);
        return it != roles.end() ? it->second.upper() : TagLib::String();
    }

    TagLib::String keyForRole (const TagLib::String& role)
    {
        for (const auto& [key, knownRole] : TextIdentificationFrame::involvedPeopleMap())
            if (knownRole.upper() == role.upper())
                return key;
        return {};
    }

    // Returns a list of its own, so callers can remove frames from the tag while looping over it.
    // The frames still belong to the tag.
    TagLib::List<TextIdentificationFrame*> peopleLists (const TagLib::ID3v2::Tag& tag)
    {
        TagLib::List<TextIdentificationFrame*> lists;
        for (auto* frame : tag.frameList ("TIPL"))
            if (auto* list = dynamic_cast<TextIdentificationFrame*> (frame))
                lists.append (list);
        return lists;
    }

    // A frame's own properties; Frame::asProperties() only serves the tag, and is no virtual call.
    TagLib::PropertyMap propertiesOf (const Frame& frame)
    {
        // Derived classes are tested before their bases: a user text frame is also a text frame,
        // and a user URL frame also a URL frame, so the other order would read them as the plain
        // kind and miss the key in their description.
        if (auto* userText = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*> (&frame))
            return userText->asProperties();
        if (auto* text = dynamic_cast<const TextIdentificationFrame*> (&frame))
            return text->asProperties();
        if (auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*> (&frame))
            return comment->asProperties();
        if (auto* lyrics = dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame*> (&frame))
            return lyrics->asProperties();
        if (auto* userUrl = dynamic_cast<const TagLib::ID3v2::UserUrlLinkFrame*> (&frame))
            return userUrl->asProperties();
        if (auto* url = dynamic_cast<const TagLib::ID3v2::UrlLinkFrame*> (&frame))
            return url->asProperties();
        // Other kinds of frame, such as pictures, report no properties, so no key ever matches
        // them and they are never touched.
        return {};
    }

    // The frames whose own properties hold the key, involved-people lists apart.
    TagLib::ID3v2::FrameList framesHolding (const TagLib::ID3v2::Tag& tag, const TagLib::String& key)
    {
        TagLib::ID3v2::FrameList frames;
        for (auto* frame : tag.frameList())
            if (!isPeopleList (*frame) && propertiesOf (*frame).contains (key))
                frames.append (frame);
        return frames;
    }

    // Text frames, user text frames and comments take the new text and keep the rest of what they are.
    bool setTextInPlace (Frame& frame, const TagLib::String& value)
    {
        if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*> (&frame))
        {
            comment->setText (value);
            return true;
        }
        if (auto* text = dynamic_cast<TextIdentificationFrame*> (&frame))
        {
            text->setText (value); // a user text frame keeps its description
            return true;
        }
        return false;
    }

    // Gives the frames that hold the key the value; true when one of them now holds it.
    bool setHoldingFrames (TagLib::ID3v2::Tag& tag, const TagLib::String& key, const TagLib::String& value)
    {
        bool written = false;
        for (auto* frame : framesHolding (tag, key))
        {
            // With an empty value the first test never passes and all holders are removed. A
            // removed frame is deleted by the tag, so its pointer must not be used again.
            if (!written && !value.isEmpty() && setTextInPlace (*frame, value))
                written = true;
            else
                tag.removeFrame (frame);
        }
        return written;
    }

    // Gives the role's entries of the involved-people lists the value: the first entry keeps its place and
    // the role's own spelling, further ones go, and so does a list left without entries. True when an entry
    // now holds the value.
    bool setRoleEntries (TagLib::ID3v2::Tag& tag, const TagLib::String& role, const TagLib::String& value)
    {
        // Declared outside the loop over the lists, so that an entry written in the first list
        // makes the same role disappear from later ones.
        bool written = false;
        for (auto* list : peopleLists (tag))
        {
            const auto fields = list->fieldList();
            TagLib::StringList kept;
            bool changed = false;
            // Fields alternate role and person. Setting PRODUCER to "Dee" in [producer, Ann, MIX,
            // Bob, Producer, Cy] gives [producer, Dee, MIX, Bob].
            for (unsigned int i = 0; i < fields.size(); i += 2)
            {
                const bool hasPerson = i + 1 < fields.size();
                // A last role without a person is kept as it is, even when it matches. The role
                // passed in must already be upper case, as roleFor returns it.
                if (!hasPerson || fields[i].upper() != role)
                {
                    kept.append (fields[i]);
                    if (hasPerson)
                        kept.append (fields[i + 1]);
                    continue;
                }
                changed = true;
                if (!written && !value.isEmpty())
                {
                    kept.append (fields[i]);
                    kept.append (value);
                    written = true;
                }
            }
            // A list that had no fields to begin with is removed here too; one without a matching
            // entry is not rewritten.
            if (kept.isEmpty())
                tag.removeFrame (list);
            else if (changed)
                list->setText (kept);
        }
        return written;
    }

    void addRoleEntry (TagLib::ID3v2::Tag& tag, const TagLib::String& role, const TagLib::String& value)
    {
        const auto lists = peopleLists (tag);
        if (!lists.isEmpty())
        {
            auto fields = lists.front()->fieldList();
            fields.append (role);
            fields.append (value);
            lists.front()->setText (fields);
            return;
        }
        TagLib::PropertyMap entry;
        // createTIPLFrame expects property keys and turns them into roles itself, so the role is
        // mapped back first: "DJ-MIX" goes in as "DJMIXER".
        entry.insert (keyForRole (role), TagLib::StringList (value));
        tag.addFrame (TextIdentificationFrame::createTIPLFrame (entry)); // owned by the tag
    }
} // namespace

// The file owns the returned tag, so the pointer is good only while the file object lives.
TagLib::ID3v2::Tag* id3v2TagOf (TagLib::File& file, bool create)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*> (&file))
        return mpeg->ID3v2Tag (create);
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*> (&file))
        return wav->ID3v2Tag();
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*> (&file))
        return aiff->tag();
    return nullptr;
}

void setId3v2Property (TagLib::ID3v2::Tag& tag, const TagLib::String& key, const TagLib::String& value)
{
    const auto role = roleFor (key);
    bool written = setHoldingFrames (tag, key, value);
    // setRoleEntries stands left of the || so that it runs even when a frame already took the
    // value; otherwise the list would keep the old person.
    if (!role.isEmpty())
        written = setRoleEntries (tag, role, value) || written;
    if (written || value.isEmpty())
        return;

    if (!role.isEmpty())
        addRoleEntry (tag, role, value);
    else
        tag.addFrame (Frame::createTextualFrame (key, TagLib::StringList (value))); // owned by the tag
}

void addId3v2PropertyIfAbsent (TagLib::ID3v2::Tag& tag, const TagLib::String& key, const TagLib::StringList& values)
{
    if (values.isEmpty() || !framesHolding (tag, key).isEmpty())
        return;
    const auto role = roleFor (key);
    // A role takes just the first value, while an ordinary frame takes them all: [Ann, Bob] for
    // PRODUCER adds Ann alone.
    if (role.isEmpty())
    {
        tag.addFrame (Frame::createTextualFrame (key, values));
        return;
    }
    TagLib::PropertyMap present;
    addInvolvedPeople (tag, present);
    if (!present.contains (key))
        addRoleEntry (tag, role, values.front());
}

void addInvolvedPeople (const TagLib::ID3v2::Tag& tag, TagLib::PropertyMap& map)
{
    // Collected apart from the map, so that a role listed twice keeps both people: the check below
    // would otherwise see the first and turn the second away.
    TagLib::PropertyMap found;
    for (auto* list : peopleLists (tag))
    {
        const auto fields = list->fieldList();
        for (unsigned int i = 0; i + 1 < fields.size(); i += 2)
        {
            const auto key = keyForRole (fields[i]);
            if (!key.isEmpty() && !fields[i + 1].isEmpty())
                found[key].append (fields[i + 1]);
        }
    }
    // A key the map holds with no values counts as lacking; one with values keeps them, and
    // nothing is merged.
    for (const auto& [key, people] : found)
        if (!map.contains (key) || map[key].isEmpty())
            map.replace (key, people);
}

} // namespace sx
