/*
 * Reads and replaces the cover picture inside an open TagLib file. The two public functions at the
 * end find the container by its dynamic type and pass the work to a read or replace helper for
 * ID3v2 (MP3, WAV, AIFF), FLAC or MP4. Pictures cross the boundary as plain memory blocks, where
 * an empty block means no cover in both directions. Replacing changes only the tag in memory, so
 * the caller must save the file afterwards.
 */
#include "sheet/TagPictures.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

namespace sx
{
namespace
{
    const char* const coverDescription = "Cover";

    juce::MemoryBlock toMemoryBlock (const TagLib::ByteVector& bytes)
    {
        return juce::MemoryBlock (bytes.data(), bytes.size());
    }

    TagLib::ByteVector toByteVector (const juce::MemoryBlock& bytes)
    {
        // TagLib sizes are unsigned int, so the block's size is narrowed here.
        return TagLib::ByteVector (static_cast<const char*> (bytes.getData()), (unsigned int)bytes.getSize());
    }

    TagLib::String asciiString (const juce::String& text)
    {
        // Despite the name, the text crosses as UTF-8, of which ASCII is a subset.
        return TagLib::String (text.toStdString(), TagLib::String::UTF8);
    }

    // The ID3v2 tag that holds the pictures, or nullptr for other containers. Reading asks for no
    // new tag; WAV and AIFF always hand one out.
    TagLib::ID3v2::Tag* id3v2TagOf (TagLib::File& file, bool create)
    {
        // Without create this is null for an MP3 that has no ID3v2 tag, so callers must check the
        // result.
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*> (&file))
            return mpeg->ID3v2Tag (create);
        if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*> (&file))
            return wav->ID3v2Tag();
        if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*> (&file))
            return aiff->tag();
        return nullptr;
    }

    // Prefers the first picture marked as front cover and otherwise takes the first picture of any
    // type: back then front gives the front, back then artist gives the back.
    juce::MemoryBlock readId3v2Cover (const TagLib::ID3v2::Tag& tag)
    {
        const auto& frames = tag.frameList ("APIC");
        const TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;

        for (auto* frame : frames)
        {
            auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*> (frame);
            if (picture == nullptr)
                continue;
            if (chosen == nullptr)
                chosen = picture;
            if (picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            {
                chosen = picture;
                break;
            }
        }
        return chosen != nullptr ? toMemoryBlock (chosen->picture()) : juce::MemoryBlock();
    }

    void replaceId3v2Cover (TagLib::ID3v2::Tag& tag, const juce::MemoryBlock& bytes, const juce::String& mimeType)
    {
        // Removes pictures of every type, not just the front cover, so a back cover goes too; with
        // empty bytes that removal is the whole job.
        tag.removeFrames ("APIC");
        if (bytes.isEmpty())
            return;

        auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
        frame->setType (TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setMimeType (asciiString (mimeType));
        frame->setDescription (coverDescription);
        frame->setPicture (toByteVector (bytes));
        // The tag takes ownership of the frame and deletes it, so it must not be deleted here.
        tag.addFrame (frame);
    }

    juce::MemoryBlock readFlacCover (TagLib::FLAC::File& flac)
    {
        // The list holds pointers to pictures the file still owns; the chosen one is copied out
        // before returning.
        const auto pictures = flac.pictureList();
        TagLib::FLAC::Picture* chosen = nullptr;

        for (auto* picture : pictures)
        {
            if (chosen == nullptr)
                chosen = picture;
            // Same choice as for ID3v2: a front cover ends the search, while the first picture
            // stays as the fallback.
            if (picture->type() == TagLib::FLAC::Picture::FrontCover)
            {
                chosen = picture;
                break;
            }
        }
        return chosen != nullptr ? toMemoryBlock (chosen->data()) : juce::MemoryBlock();
    }

    void replaceFlacCover (TagLib::FLAC::File& flac, const juce::MemoryBlock& bytes, const juce::String& mimeType)
    {
        // As with ID3v2, all pictures go, whatever their type, before the new one is added.
        flac.removePictures();
        if (bytes.isEmpty())
            return;

        auto* picture = new TagLib::FLAC::Picture();
        picture->setType (TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType (asciiString (mimeType));
        picture->setDescription (coverDescription);
        picture->setData (toByteVector (bytes));
        // Ownership of the picture passes to the file here.
        flac.addPicture (picture);
    }

    // MP4 covers carry no picture type: the first one is the front cover.
    juce::MemoryBlock readMp4Cover (TagLib::MP4::Tag& tag)
    {
        if (!tag.contains ("covr"))
            return {};
        const auto covers = tag.item ("covr").toCoverArtList();
        // The item can exist yet hold no covers, and front() on an empty list would be invalid.
        return covers.isEmpty() ? juce::MemoryBlock() : toMemoryBlock (covers.front().data());
    }

    void replaceMp4Cover (TagLib::MP4::Tag& tag, const juce::MemoryBlock& bytes, const juce::String& mimeType)
    {
        tag.removeItem ("covr");
        if (bytes.isEmpty())
            return;

        // The cover's format is stored as a code rather than a MIME string, and anything but
        // "image/png" is marked as JPEG.
        const auto format = mimeType == "image/png" ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG;
        TagLib::MP4::CoverArtList covers;
        covers.append (TagLib::MP4::CoverArt (format, toByteVector (bytes)));
        // The new list holds a single cover, so other covers the file had are not kept.
        tag.setItem ("covr", covers);
    }
} // namespace

juce::MemoryBlock readFrontCover (TagLib::File& file)
{
    // An MP3 without an ID3v2 tag gives null here, matches none of the casts below and ends as an
    // empty block.
    if (auto* id3 = id3v2TagOf (file, false))
        return readId3v2Cover (*id3);
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*> (&file))
        return readFlacCover (*flac);
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*> (&file))
        if (auto* tag = mp4->tag())
            return readMp4Cover (*tag);
    return {};
}

void replaceFrontCover (TagLib::File& file, const juce::MemoryBlock& bytes, const juce::String& mimeType)
{
    // Create is true so that an MP3 without an ID3v2 tag gets one to hold the picture, even when
    // the bytes are empty. A container matching no branch is left unchanged, with no sign to the
    // caller.
    if (auto* id3 = id3v2TagOf (file, true))
        replaceId3v2Cover (*id3, bytes, mimeType);
    else if (auto* flac = dynamic_cast<TagLib::FLAC::File*> (&file))
        replaceFlacCover (*flac, bytes, mimeType);
    else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*> (&file))
        if (auto* tag = mp4->tag())
            replaceMp4Cover (*tag, bytes, mimeType);
}

} // namespace sx
