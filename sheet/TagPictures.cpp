/*
 * Reads, replaces and removes the cover picture of an opened TagLib file, hiding three storage
 * forms: ID3v2 APIC frames, FLAC picture blocks and the MP4 "covr" list. The public functions try
 * these in the same order, ID3v2 first, and stop at the first that fits; a file that fits none
 * reads as empty and stays untouched. Reading and replacing share one way of choosing the picture,
 * so what a replacement overwrites is what a read would have returned. Changes are made in
 * TagLib's objects and reach the disk only when the caller saves the file.
 */
#include "sheet/TagPictures.h"

#include "sheet/Id3v2Properties.h"
#include "sheet/ImageGeometry.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

namespace sx
{
namespace
{
    using TagLib::ID3v2::AttachedPictureFrame;

    const char* const coverDescription = "Cover";

    juce::MemoryBlock toMemoryBlock (const TagLib::ByteVector& bytes)
    {
        return juce::MemoryBlock (bytes.data(), bytes.size());
    }

    TagLib::ByteVector toByteVector (const juce::MemoryBlock& bytes)
    {
        return TagLib::ByteVector (static_cast<const char*> (bytes.getData()), (unsigned int)bytes.getSize());
    }

    TagLib::String asciiString (const juce::String& text)
    {
        return TagLib::String (text.toStdString(), TagLib::String::UTF8);
    }

    // The first of the pictures marked front cover, else the first picture; nullptr when there is none.
    template <typename Picture, typename List, typename IsFront>
    Picture* chosenPicture (const List& list, IsFront&& isFront)
    {
        // The first picture is kept as a fallback while the loop looks on for a front cover: of
        // back, front, front the second is returned; of back, artist the first.
        Picture* chosen = nullptr;
        for (auto* entry : list)
        {
            auto* picture = dynamic_cast<Picture*> (entry);
            // An ID3v2 frame list holds base-class pointers, so an entry that is not of the wanted
            // class is passed over, not used.
            if (picture == nullptr)
                continue;
            if (isFront (*picture))
                return picture;
            if (chosen == nullptr)
                chosen = picture;
        }
        return chosen;
    }

    AttachedPictureFrame* chosenApic (const TagLib::ID3v2::Tag& tag)
    {
        return chosenPicture<AttachedPictureFrame> (tag.frameList ("APIC"), [] (const AttachedPictureFrame& p)
                                                    { return p.type() == AttachedPictureFrame::FrontCover; });
    }

    TagLib::FLAC::Picture* chosenFlacPicture (TagLib::FLAC::File& flac)
    {
        return chosenPicture<TagLib::FLAC::Picture> (flac.pictureList(), [] (const TagLib::FLAC::Picture& p)
                                                     { return p.type() == TagLib::FLAC::Picture::FrontCover; });
    }

    void replaceId3v2Cover (TagLib::ID3v2::Tag& tag, const juce::MemoryBlock& bytes, const juce::String& mimeType)
    {
        auto* frame = chosenApic (tag);
        if (frame == nullptr)
        {
            frame = new AttachedPictureFrame();
            tag.addFrame (frame); // owned by the tag
        }
        // Set on a reused frame too: the fallback may have been of another type, and from now on
        // it has to count as the front cover.
        frame->setType (AttachedPictureFrame::FrontCover);
        frame->setMimeType (asciiString (mimeType));
        frame->setDescription (coverDescription);
        frame->setPicture (toByteVector (bytes));
    }

    void replaceFlacCover (TagLib::FLAC::File& flac, const juce::MemoryBlock& bytes, const juce::String& mimeType)
    {
        auto* picture = chosenFlacPicture (flac);
        if (picture == nullptr)
        {
            picture = new TagLib::FLAC::Picture();
            flac.addPicture (picture); // owned by the file
        }
        // A FLAC picture block states its own size, depth and colour count. They are taken from
        // the new bytes, since a reused block would otherwise go on describing the old image.
        const auto geometry = imageGeometryOf (bytes);
        picture->setType (TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType (asciiString (mimeType));
        picture->setDescription (coverDescription);
        picture->setWidth (geometry.width);
        picture->setHeight (geometry.height);
        picture->setColorDepth (geometry.depth);
        picture->setNumColors (geometry.colours);
        picture->setData (toByteVector (bytes));
    }

    TagLib::MP4::CoverArtList mp4Covers (const TagLib::MP4::Tag& tag)
    {
        // An absent atom becomes an empty list, so callers can loop over the result or test it
        // without a check of their own.
        return tag.contains ("covr") ? tag.item ("covr").toCoverArtList() : TagLib::MP4::CoverArtList();
    }

    void replaceMp4Cover (TagLib::MP4::Tag& tag, const juce::MemoryBlock& bytes, const juce::String& mimeType)
    {
        // Every MIME type other than "image/png" is stored as JPEG.
        const auto format = mimeType == "image/png" ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG;
        TagLib::MP4::CoverArtList covers;
        covers.append (TagLib::MP4::CoverArt (format, toByteVector (bytes)));
        // The first entry is the cover, so the new one takes its place and the others follow in
        // their order: A, B, C with a new N becomes N, B, C. With no old covers the list is just
        // N.
        const auto old = mp4Covers (tag);
        for (auto it = old.begin(); it != old.end(); ++it)
            if (it != old.begin())
                covers.append (*it);
        tag.setItem ("covr", covers);
    }

    TagLib::MP4::Tag* mp4TagOf (TagLib::File& file)
    {
        auto* mp4 = dynamic_cast<TagLib::MP4::File*> (&file);
        return mp4 != nullptr ? mp4->tag() : nullptr;
    }
} // namespace

juce::MemoryBlock readFrontCover (TagLib::File& file)
{
    if (auto* id3 = id3v2TagOf (file, false))
    {
        // An ID3v2 tag settles the answer even when it has no picture: the result is empty and the
        // other forms are not tried.
        const auto* chosen = chosenApic (*id3);
        return chosen != nullptr ? toMemoryBlock (chosen->picture()) : juce::MemoryBlock();
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*> (&file))
    {
        const auto* chosen = chosenFlacPicture (*flac);
        return chosen != nullptr ? toMemoryBlock (chosen->data()) : juce::MemoryBlock();
    }
    if (auto* tag = mp4TagOf (file))
    {
        const auto covers = mp4Covers (*tag);
        // front() needs a list with something in it, hence the test before it.
        return covers.isEmpty() ? juce::MemoryBlock() : toMemoryBlock (covers.front().data());
    }
    return {};
}

void replaceFrontCover (TagLib::File& file, const juce::MemoryBlock& bytes, const juce::String& mimeType)
{
    if (auto* id3 = id3v2TagOf (file, true))
        replaceId3v2Cover (*id3, bytes, mimeType);
    else if (auto* flac = dynamic_cast<TagLib::FLAC::File*> (&file))
        replaceFlacCover (*flac, bytes, mimeType);
    else if (auto* tag = mp4TagOf (file))
        replaceMp4Cover (*tag, bytes, mimeType);
}

void removePictures (TagLib::File& file)
{
    if (auto* id3 = id3v2TagOf (file, false))
        id3->removeFrames ("APIC");
    else if (auto* flac = dynamic_cast<TagLib::FLAC::File*> (&file))
        flac->removePictures();
    else if (auto* tag = mp4TagOf (file))
        tag->removeItem ("covr");
}

} // namespace sx
