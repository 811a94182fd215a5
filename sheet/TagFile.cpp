#include "sheet/TagFile.h"

#include "platform/CheckedFileStream.h"
#include "platform/FileIdentity.h"
#include "sheet/AudioReaders.h"
#include "sheet/Mp4Boxes.h"
#include "sheet/PropertyChanges.h"
#include "sheet/TagPictures.h"
#include "sheet/TagWrites.h"
#include "sheet/WavId3ChunkName.h"

#include <taglib/aifffile.h>
#include <taglib/aiffproperties.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/wavfile.h>
#include <taglib/wavproperties.h>

#include <climits>

namespace sx
{
namespace
{
    const char* const keys[fieldCount] = {"TITLE", "FEATURING", "ARTIST",   "ALBUM",      "ALBUMARTIST", "TRACKNUMBER",
                                          "DATE",  "GENRE",     "PRODUCER", "ENGINEER",   "COMPOSER",    "COPYRIGHT",
                                          "ISRC",  "LABEL",     "BPM",      "INITIALKEY", "COMMENT"};

    // The first value of a key, trimmed; empty when the key is missing or has no values.
    juce::String firstValue (const TagLib::PropertyMap& map, const char* key)
    {
        const auto it = map.find (key);
        if (it == map.end() || it->second.isEmpty())
            return {};
        return toJuceString (it->second.front()).trim();
    }

    // An ID3v2.3 tag has no date frame: TagLib writes the first four characters of the date as the year frame
    // (and drops a shorter date), which keeps what a read gives back of a date that starts with a year, and turns
    // "Primavera" into "Prim". Any other date is written whole as the year frame, which TagLib reads back whole.
    void keepDateTextInId3v23 (TagLib::ID3v2::Tag& tag)
    {
        const auto frames = tag.frameList ("TDRC");
        if (frames.isEmpty())
            return;
        const auto date = toJuceString (frames.front()->toString());
        if (date.length() >= 4 && date.substring (0, 4).containsOnly ("0123456789"))
            return;

        tag.removeFrames ("TDRC");
        auto* year = new TagLib::ID3v2::TextIdentificationFrame (
            "TYER", TagLib::ID3v2::FrameFactory::instance()->defaultTextEncoding());
        year->setText (toTagLibString (date));
        tag.addFrame (year); // owned by the tag
    }

    bool hasValues (const TagLib::PropertyMap& map, const char* key)
    {
        const auto it = map.find (key);
        return it != map.end() && !it->second.isEmpty();
    }

    // What a tag write may add to a file: the cover once, the texts a few times over (ID3v2 in UTF-16
    // beside ID3v1 and APE, INFO beside ID3v2), and the padding the writers leave for later edits.
    constexpr long textCopies = 8;
    constexpr long tagPaddingBytes = 1 << 20;

    long longestTaggedLength (long originalLength, const TagSheet& sheet)
    {
        long textBytes = 0;
        for (const auto& field : sheet.fields)
            textBytes += (long)field.getNumBytesAsUTF8();
        return originalLength + 2 * (long)sheet.cover.data.getSize() + textCopies * textBytes + tagPaddingBytes;
    }

    // The decimal number at the start of the text after leading blanks; 0 without digits. Saturates
    // instead of overflowing on absurdly long digit runs.
    int leadingNumber (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (*p == ' ' || *p == '\t')
            ++p;

        long long value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            value = juce::jmin ((long long)INT_MAX, value * 10 + (*p - '0'));
        return (int)value;
    }

    bool startsWithFourDigits (const juce::String& text)
    {
        for (int i = 0; i < 4; ++i)
            if (text[i] < '0' || text[i] > '9')
                return false;
        return true;
    }

    // TagLib opens random bytes under a ".wav" name, an empty file or text named ".mp3" as valid files
    // at 0 Hz: only a rate and a channel say that there is audio to tag. TagLib also gives 0 Hz for a
    // WAV whose sound chunk is empty; the program's own WAV reader, which only reads the header then,
    // still finds its format. Other formats are not decoded here: reading runs while files are added.
    bool holdsAudio (const juce::File& file, const TagLib::AudioProperties* props)
    {
        if (props != nullptr && props->sampleRate() > 0 && props->channels() > 0)
            return true;
        if (formatNameForPath (file.getFullPathName()) != "WAV")
            return false;
        const auto reader = openAudioReader (file);
        return reader != nullptr && reader->sampleRate > 0 && reader->numChannels > 0;
    }

    void readAudioInfo (const TagLib::AudioProperties& props, AudioInfo& info)
    {
        info.sampleRate = props.sampleRate();
        info.channels = props.channels();
        info.bitrate = props.bitrate();
        info.lengthSeconds = props.lengthInMilliseconds() / 1000.0;

        if (auto* wav = dynamic_cast<const TagLib::RIFF::WAV::Properties*> (&props))
            info.bitsPerSample = wav->bitsPerSample();
        else if (auto* aiff = dynamic_cast<const TagLib::RIFF::AIFF::Properties*> (&props))
            info.bitsPerSample = aiff->bitsPerSample();
    }

    void readFields (const TagLib::PropertyMap& map, TagSheet& sheet)
    {
        for (int field = 0; field < fieldCount; ++field)
            if (field != TrackNumber)
                sheet.fields[(size_t)field] = firstValue (map, keys[field]);

        if (hasValues (map, "TRACKNUMBER"))
        {
            const auto t = firstValue (map, "TRACKNUMBER");
            sheet.fields[TrackNumber] = t.upToFirstOccurrenceOf ("/", false, false).trim();
            if (t.containsChar ('/'))
                sheet.trackTotal = leadingNumber (t.fromFirstOccurrenceOf ("/", false, false));
        }

        if (hasValues (map, "TRACKTOTAL"))
            sheet.trackTotal = leadingNumber (toJuceString (map.find ("TRACKTOTAL")->second.front()));

        auto& date = sheet.fields[Date];
        if (date.length() >= 5 && startsWithFourDigits (date))
            date = date.substring (0, 4);

        const auto& featuring = sheet.fields[Featuring];
        auto& title = sheet.fields[Title];
        if (featuring.isNotEmpty() && title.endsWith (featuringSuffix (featuring)))
            title = title.dropLastCharacters (featuringSuffix (featuring).length());
    }

    void readSheetOfOpenFile (TagLib::File& file, TagSheet& sheet)
    {
        readFields (sheetPropertiesOf (file), sheet);
        sheet.cover.data = readFrontCover (file);
        if (!sheet.cover.data.isEmpty())
            sheet.cover.mimeType = sniffImageMimeType (sheet.cover.data);
    }

    // The cover a save writes: none when the sheet's cover is the one the file already has, whatever other
    // pictures there are.
    void writeCover (TagLib::File& file, const CoverArt& onFile, const CoverArt& wanted)
    {
        if (wanted.data == onFile.data)
            return;
        if (wanted.data.isEmpty())
        {
            removePictures (file);
            return;
        }
        const auto mimeType = wanted.mimeType.isNotEmpty() ? wanted.mimeType : sniffImageMimeType (wanted.data);
        replaceFrontCover (file, wanted.data, mimeType);
    }
} // namespace

const char* propertyKeyForField (int field)
{
    return field >= 0 && field < fieldCount ? keys[field] : nullptr;
}

juce::String toJuceString (const TagLib::String& text)
{
    return juce::String::fromUTF8 (text.toCString (true));
}

TagLib::String toTagLibString (const juce::String& text)
{
    return TagLib::String (text.toStdString(), TagLib::String::UTF8);
}

std::unique_ptr<TagLib::FileRef> openFileRef (const juce::String& path, bool readAudioProperties)
{
    // A FIFO under an audio name would block the read forever, and a device would never end it.
    if (!isRegularFile (path))
        return nullptr;

    auto ref =
        std::make_unique<TagLib::FileRef> (path.toRawUTF8(), readAudioProperties, TagLib::AudioProperties::Average);
    if (ref->isNull())
        return nullptr;
    return ref;
}

void setOrEraseProperty (TagLib::PropertyMap& map, const char* key, const juce::String& value)
{
    const auto trimmed = value.trim();
    if (trimmed.isNotEmpty())
        map.replace (key, TagLib::StringList (toTagLibString (trimmed)));
    else
        map.erase (key);
}

juce::String featuringSuffix (const juce::String& name)
{
    return " (feat. " + name + ")";
}

juce::String sniffImageMimeType (const juce::MemoryBlock& bytes)
{
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    if (bytes.getSize() > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return "image/png";
    return "image/jpeg";
}

bool saveTagFile (TagLib::FileRef& ref)
{
    auto* file = ref.file();
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*> (file))
    {
        // ID3v1 gets what it can hold of the ID3v2 values. TagLib's own duplication also goes the other way, from
        // ID3v1 into the empty or zero ID3v2 fields, and a track "A1" or a year "Primavera" reads as 0 there:
        // the ID3v1 zero would erase it from ID3v2.
        TagLib::Tag::duplicate (mpeg->ID3v2Tag (true), mpeg->ID3v1Tag (true), true);
        keepDateTextInId3v23 (*mpeg->ID3v2Tag (true));
        // An APEv2 tag the file already has is written too: it holds the changed fields as well.
        const int ape = mpeg->hasAPETag() ? TagLib::MPEG::File::APE : 0;
        return mpeg->save (TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2 | ape, TagLib::File::StripNone,
                           TagLib::ID3v2::v3, TagLib::File::DoNotDuplicate);
    }
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*> (file))
    {
        keepDateTextInId3v23 (*wav->ID3v2Tag());
        return wav->save (TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v3);
    }
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*> (file))
    {
        keepDateTextInId3v23 (*aiff->tag());
        return aiff->save (TagLib::ID3v2::v3);
    }
    return ref.save();
}

bool readTagSheet (const juce::File& file, TagSheet& sheet, AudioInfo& info, juce::String& error)
{
    sheet = TagSheet();
    info = AudioInfo();
    info.format = formatNameForPath (file.getFullPathName());

    const auto ref = openFileRef (file.getFullPathName(), true);
    if (ref == nullptr || !holdsAudio (file, ref->audioProperties()))
    {
        error = "No se pudo leer el archivo";
        return false;
    }
    if (auto* props = ref->audioProperties())
    {
        readAudioInfo (*props, info);
        info.lengthSeconds = heldAudioSeconds (file, info);
    }

    readSheetOfOpenFile (*ref->file(), sheet);
    return true;
}

bool writeTagSheet (const juce::File& file, const TagSheet& sheet, juce::String& error)
{
    // Opened through a stream that notices failed writes, so that a full disk fails the save
    // instead of leaving a truncated file that still looks saved.
    CheckedFileStream stream (file);
    if (!stream.isOpen())
    {
        error = "No se pudo abrir el archivo para escribir";
        return false;
    }
    const auto ref = std::make_unique<TagLib::FileRef> (&stream, false, TagLib::AudioProperties::Average);
    if (ref->isNull())
    {
        error = "No se pudo abrir el archivo para escribir";
        return false;
    }

    // However the file's own counts and sizes are damaged, the save never grows it past what the
    // new tags can need.
    stream.limitLength (longestTaggedLength (stream.length(), sheet));

    // Only what differs from what the file reads as now is written; everything else, every value of a
    // multi-value field, the full date, lyrics, comments in other languages, pictures, stays as it is.
    auto& tagFile = *ref->file();
    const auto current = sheetPropertiesOf (tagFile);
    TagSheet onFile;
    readFields (current, onFile);
    onFile.cover.data = readFrontCover (tagFile);
    writeChangedProperties (tagFile, changedProperties (onFile, sheet, current), current);
    writeCover (tagFile, onFile.cover, sheet.cover);

    const bool lowercaseId3Chunk =
        dynamic_cast<TagLib::RIFF::WAV::File*> (&tagFile) != nullptr && hasLowercaseId3Chunk (stream);
    const bool saved = mp4BoxesAreWhole (tagFile) && saveTagFile (*ref);
    if (saved && lowercaseId3Chunk)
        renameId3ChunkToLowercase (stream);
    if (!saved || stream.writeFailed())
    {
        error = "No se pudo guardar la ficha";
        return false;
    }
    return true;
}

} // namespace sx
