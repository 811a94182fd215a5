/*
 * Exercises sx::readTagSheet and sx::writeTagSheet on real audio files made in a temporary folder.
 * The usual path is to make a file, write a sheet, read it back and compare; where the stored form
 * matters, the test goes round the sheet code and looks through TagLib's property map or its
 * format classes. Tests that start from tags of another shape plant them with TagLib first, and
 * such work sits in its own block so that the TagLib file object is gone before the code under
 * test opens the same path. Failed calls are also checked for their message and for what they
 * leave behind.
 */
#include "sheet/TagFile.h"
#include "support/TaggedFiles.h"
#include "support/TempHome.h"

#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace
{
using sxtest::makeAudioFile;

// The names differ only in extension, which is all makeAudioFile gets to tell one format from
// another. A format added here is picked up by the tests that loop over the list.
const char* const allFormats[] = {"t.wav", "t.mp3", "t.flac", "t.m4a", "t.aiff"};

// Builds a sheet with no field left empty, so that a lost key shows up. Many values hold non-ASCII
// letters to exercise the text encoding of each tag format.
sx::TagSheet fullSheet()
{
    sx::TagSheet s;
    // Listed in the order of the field enum, because the loop below pairs them by index. The array
    // is sized by fieldCount, so a field added to the enum without a value here would leave a null
    // pointer at the end.
    const char* values[sx::fieldCount] = {"Canción de prueba",
                                          "Ñandú",
                                          "Artista Ünico",
                                          "Álbum",
                                          "Varios",
                                          "3",
                                          "2024",
                                          "Reggaetón",
                                          "Pro Duc",
                                          "Ing. Eñe",
                                          "Compositora",
                                          "℗ 2024 Sello",
                                          "ESA012400001",
                                          "Sello Azul",
                                          "128",
                                          "Am",
                                          "Comentario: sí"};
    for (int f = 0; f < sx::fieldCount; ++f)
        s.fields[(size_t)f] = juce::String::fromUTF8 (values[f]);
    // The total lives outside the fields: with track number "3" it is stored as "3/12".
    s.trackTotal = 12;
    s.cover.data = sxtest::makePng();
    s.cover.mimeType = "image/png";
    return s;
}

// Field by field, so that a failure names the key that did not survive.
void expectSameSheet (const sx::TagSheet& actual, const sx::TagSheet& expected)
{
    for (int f = 0; f < sx::fieldCount; ++f)
        EXPECT_EQ (actual.fields[(size_t)f], expected.fields[(size_t)f]) << sx::propertyKeyForField (f);
    EXPECT_EQ (actual.trackTotal, expected.trackTotal);
    EXPECT_EQ (actual.cover.mimeType, expected.cover.mimeType);
    // Compared inside EXPECT_TRUE so that a failure prints the size rather than the image bytes.
    EXPECT_TRUE (actual.cover.data == expected.cover.data) << "cover of " << actual.cover.data.getSize() << " bytes";
    // Backs up the checks above with the sheet's own equality, which the other tests rely on as
    // well.
    EXPECT_EQ (actual, expected);
}

// Writes a sheet that is expected to succeed and shows the error text if it does not. The ASSERT
// returns from this helper only, so after a failure the calling test goes on with its next line.
void write (const juce::File& file, const sx::TagSheet& sheet)
{
    juce::String error;
    ASSERT_TRUE (sx::writeTagSheet (file, sheet, error)) << file.getFileName() << ": " << error;
}

// Returns the properties as TagLib stores them, before the sheet code splits, trims or shortens
// anything. A file that does not open gives an empty map.
TagLib::PropertyMap rawProperties (const juce::File& file)
{
    auto ref = sx::openFileRef (file.getFullPathName(), false);
    return ref != nullptr ? ref->file()->properties() : TagLib::PropertyMap();
}

// Plants properties without the sheet code. The map replaces the file's previous properties, so a
// test can call this repeatedly on one file without keys leaking from one case to the next.
void setRawProperties (const juce::File& file, const std::vector<std::pair<const char*, const char*>>& values)
{
    auto ref = sx::openFileRef (file.getFullPathName(), false);
    ASSERT_NE (ref, nullptr);
    TagLib::PropertyMap map;
    // Inserting a key that is already there appends to its list, so a repeated key in the input
    // gives a property with several values.
    for (auto& [key, value] : values)
        map.insert (key, TagLib::String (value, TagLib::String::UTF8));
    ref->file()->setProperties (map);
    ASSERT_TRUE (ref->save());
}

// Takes each format through three writes on the same file: a full sheet, a changed one and an
// empty one. The later writes therefore meet tags that are already there, which is where
// duplicated covers or leftover values would appear.
TEST (TagFile, EveryFieldAndTheCoverRoundTripInEveryFormat)
{
    sxtest::TempDir dir;
    const auto sheet = fullSheet();

    for (auto* name : allFormats)
    {
        SCOPED_TRACE (name);
        const auto file = makeAudioFile (dir.get(), name);
        const auto audioBefore = sxtest::audioPayload (file);
        // Two empty payloads would compare equal and prove nothing, so the sample must hold audio
        // before the comparisons below count.
        ASSERT_GT (audioBefore.getSize(), 0u);

        write (file, sheet);
        expectSameSheet (sxtest::readSheetOf (file), sheet);
        // The tag may grow or move the audio within the file, but the audio bytes themselves must
        // not change.
        EXPECT_EQ (sxtest::audioPayload (file), audioBefore);

        // A second write replaces rather than adds: still one cover, same values.
        auto changed = sheet;
        changed.fields[sx::InitialKey] = "F#m";
        // Changes the image type along with the data, so a MIME type left over from the PNG would
        // be noticed.
        changed.cover.data = sxtest::makeJpeg();
        changed.cover.mimeType = "image/jpeg";
        write (file, changed);
        expectSameSheet (sxtest::readSheetOf (file), changed);

        // Empty fields and no cover erase everything the sheet owns.
        write (file, sx::TagSheet());
        // A default sheet is the expected result here: empty fields, a total of 0 and no cover.
        expectSameSheet (sxtest::readSheetOf (file), sx::TagSheet());
        EXPECT_EQ (sxtest::audioPayload (file), audioBefore);
    }
}

// Checks the audio details that come back beside the sheet. The uncompressed WAV and AIFF samples
// report 16 bits; for FLAC, MP3 and M4A the expected depth is 0.
TEST (TagFile, AudioPropertiesAndFormat)
{
    sxtest::TempDir dir;
    const std::pair<const char*, int> cases[] = {
        {"a.wav", 16}, {"a.aiff", 16}, {"a.flac", 0}, {"a.mp3", 0}, {"a.m4a", 0}};

    for (auto& [name, bits] : cases)
    {
        SCOPED_TRACE (name);
        const auto file = makeAudioFile (dir.get(), name);
        sx::TagSheet sheet;
        sx::AudioInfo info;
        juce::String error;
        ASSERT_TRUE (sx::readTagSheet (file, sheet, info, error));
        EXPECT_EQ (info.format, sx::formatNameForPath (file.getFullPathName()));
        EXPECT_EQ (info.sampleRate, 44100.0);
        EXPECT_EQ (info.channels, 2);
        EXPECT_EQ (info.bitsPerSample, bits);
        EXPECT_GT (info.bitrate, 0);
        EXPECT_NEAR (info.lengthSeconds, 0.5, 0.1); // MP3 adds the encoder's delay and padding
        EXPECT_TRUE (error.isEmpty());
    }
}

// Covers four kinds of path that cannot be read: text under an audio extension, a missing file, a
// folder and a FIFO. Each must fail both ways, with one message for reading and another for
// writing.
TEST (TagFile, UnreadableFilesFailWithTheirMessage)
{
    sxtest::TempDir dir;
    const auto notAudio = dir.file ("nota.flac");
    notAudio.replaceWithText ("esto no es audio");

    // Reading a FIFO would wait for a writer for ever.
    const auto fifo = dir.file ("tubo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    for (const auto& file : {notAudio, dir.file ("falta.wav"), dir.get(), fifo})
    {
        SCOPED_TRACE (file.getFullPathName());
        sx::TagSheet sheet;
        // Old values are put in the sheet and the audio info on purpose: a failed read must clear
        // them, or a caller reusing the objects would show the previous file's data.
        sheet.fields[sx::Title] = "viejo";
        sx::AudioInfo info;
        info.sampleRate = 48000;
        juce::String error;
        EXPECT_FALSE (sx::readTagSheet (file, sheet, info, error));
        EXPECT_EQ (error, "No se pudo leer el archivo");
        EXPECT_EQ (sheet, sx::TagSheet());
        EXPECT_EQ (info.sampleRate, 0.0);
        // The format name is filled in even on failure, since it follows from the path alone.
        EXPECT_EQ (info.format, sx::formatNameForPath (file.getFullPathName()));

        error = {};
        EXPECT_FALSE (sx::writeTagSheet (file, fullSheet(), error));
        EXPECT_EQ (error, "No se pudo abrir el archivo para escribir");
    }
    // The refused write must not have touched the file either.
    EXPECT_EQ (notAudio.loadFileAsString(), "esto no es audio");
}

// A read needs audio behind the tags, not just a container that TagLib accepts. The last part
// marks the other side of that rule: a WAV of zero length still reads, so a sample rate of 0 from
// TagLib is not enough to refuse a file.
TEST (TagFile, FilesWithoutAudioDoNotRead)
{
    // TagLib itself opens these as valid files at 0 Hz.
    sxtest::TempDir dir;
    const auto noise = sxtest::writeNonAudioFiles (dir.get());
    for (const auto& file : noise)
    {
        SCOPED_TRACE (file.getFileName());
        sx::TagSheet sheet;
        sx::AudioInfo info;
        juce::String error;
        EXPECT_FALSE (sx::readTagSheet (file, sheet, info, error));
        EXPECT_EQ (error, "No se pudo leer el archivo");
        EXPECT_EQ (sheet, sx::TagSheet());
    }

    // A WAV without frames is still audio: TagLib gives it 0 Hz, its format chunk does not.
    const auto silent = makeAudioFile (dir.get(), "vacio.wav", 0.0);
    sx::TagSheet sheet;
    sx::AudioInfo info;
    juce::String error;
    EXPECT_TRUE (sx::readTagSheet (silent, sheet, info, error)) << error;
}

// The error string is written on failure only. Text the caller already holds there survives a
// successful read or write, so success has to be judged by the return value and not by an empty
// string.
TEST (TagFile, SuccessLeavesTheCallersErrorText)
{
    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "a.flac");
    juce::String error = "anterior";
    EXPECT_TRUE (sx::writeTagSheet (file, fullSheet(), error));
    sx::TagSheet sheet;
    sx::AudioInfo info;
    EXPECT_TRUE (sx::readTagSheet (file, sheet, info, error));
    EXPECT_EQ (error, "anterior");
}

// Writes raw properties and checks how reading turns them into sheet fields. One file serves the
// whole table, because setRawProperties replaces the properties of the row before.
TEST (TagFile, ReadingNormalisesTitleTrackAndDate)
{
    // The raw properties to store, followed by what the sheet must hold after reading them.
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> raw;
        const char* title;
        const char* featuring;
        const char* number;
        int total;
        const char* date;
    };
    // The title loses its suffix only if that matches FEATURING exactly, letter case included. "3
    // / 12 de 20" splits at the slash into "3" and the leading number 12. TRACKTOTAL wins over the
    // part after the slash even when it is no number, so "3/12" with "ninguno" gives 0. A total
    // too big for an int stops at 2147483647. A date that starts with its year is cut to "2024",
    // while "05/2024" stays whole.
    const Case cases[] = {
        {{{"TITLE", "Song (feat. Ana)"}, {"FEATURING", "Ana"}}, "Song", "Ana", "", 0, ""},
        {{{"TITLE", "Song (feat. Ana)"}}, "Song (feat. Ana)", "", "", 0, ""},
        {{{"TITLE", "Song (feat. ana)"}, {"FEATURING", "Ana"}}, "Song (feat. ana)", "Ana", "", 0, ""},
        {{{"TITLE", "  Song  "}, {"TRACKNUMBER", " 3/12 "}}, "Song", "", "3", 12, ""},
        {{{"TRACKNUMBER", "3"}}, "", "", "3", 0, ""},
        {{{"TRACKNUMBER", "/12"}}, "", "", "", 12, ""},
        {{{"TRACKNUMBER", "3 / 12 de 20"}}, "", "", "3", 12, ""},
        {{{"TRACKNUMBER", "3/x"}}, "", "", "3", 0, ""},
        {{{"TRACKNUMBER", "3/12"}, {"TRACKTOTAL", "10"}}, "", "", "3", 10, ""},
        {{{"TRACKNUMBER", "3/12"}, {"TRACKTOTAL", "ninguno"}}, "", "", "3", 0, ""},
        {{{"TRACKNUMBER", "1/99999999999999999999"}}, "", "", "1", 2147483647, ""},
        {{{"DATE", "2024-05-01"}}, "", "", "", 0, "2024"},
        {{{"DATE", "2024"}}, "", "", "", 0, "2024"},
        {{{"DATE", "05/2024"}}, "", "", "", 0, "05/2024"},
    };

    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "a.flac");
    for (auto& c : cases)
    {
        // Labels a failure with the value of the row's first property.
        SCOPED_TRACE (c.raw.front().second);
        setRawProperties (file, c.raw);
        const auto sheet = sxtest::readSheetOf (file);
        EXPECT_EQ (sheet.fields[sx::Title], juce::String::fromUTF8 (c.title));
        EXPECT_EQ (sheet.fields[sx::Featuring], c.featuring);
        EXPECT_EQ (sheet.fields[sx::TrackNumber], c.number);
        EXPECT_EQ (sheet.trackTotal, c.total);
        EXPECT_EQ (sheet.fields[sx::Date], c.date);
    }
}

// A property may hold several values, but a field holds one: of " Ana " and "Luz" the sheet gets
// the first, trimmed. A stored empty value reads as an empty field.
TEST (TagFile, ReadingTakesTheFirstValue)
{
    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "a.flac");
    setRawProperties (file, {{"ARTIST", " Ana "}, {"ARTIST", "Luz"}, {"GENRE", ""}});
    const auto sheet = sxtest::readSheetOf (file);
    EXPECT_EQ (sheet.fields[sx::Artist], "Ana");
    EXPECT_EQ (sheet.fields[sx::Genre], "");
}

// Looks at the stored form of two properties that combine several parts of the sheet. The parts
// are trimmed before they are joined: " Song " and " Ana " become "Song (feat. Ana)", and " 3 "
// with a total of 12 becomes "3/12".
TEST (TagFile, WritingComposesTitleAndTrackNumber)
{
    sxtest::TempDir dir;
    for (auto* name : allFormats)
    {
        SCOPED_TRACE (name);
        const auto file = makeAudioFile (dir.get(), name);

        sx::TagSheet s;
        s.fields[sx::Title] = " Song ";
        s.fields[sx::Featuring] = " Ana ";
        s.fields[sx::TrackNumber] = " 3 ";
        s.trackTotal = 12;
        write (file, s);
        auto raw = rawProperties (file);
        EXPECT_EQ (raw["TITLE"], TagLib::StringList ("Song (feat. Ana)"));
        EXPECT_EQ (raw["TRACKNUMBER"], TagLib::StringList ("3/12"));

        // The sheet still has a guest and a total of 12 at this point. Without a title the suffix
        // is not written alone, and without a track number the total has nothing to attach to.
        s.fields[sx::Title] = "";
        s.fields[sx::TrackNumber] = "";
        write (file, s);
        raw = rawProperties (file);
        EXPECT_FALSE (raw.contains ("TITLE"));
        EXPECT_FALSE (raw.contains ("TRACKNUMBER"));
        const auto back = sxtest::readSheetOf (file);
        // The guest has a property of its own, so it outlives the missing title; the total does
        // not, and reads back as 0.
        EXPECT_EQ (back.fields[sx::Featuring], "Ana");
        EXPECT_EQ (back.trackTotal, 0);
    }
}

// A write owns the keys of the sheet and leaves others, such as MOOD and DISCNUMBER, as they were.
TEST (TagFile, WritingKeepsOtherPropertiesAndErasesTrackTotal)
{
    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "a.flac");
    setRawProperties (file, {{"MOOD", "Alegre"}, {"TRACKTOTAL", "9"}, {"DISCNUMBER", "2"}});
    auto s = fullSheet();
    // With no total in the sheet, the stored 9 has to go. Reading prefers TRACKTOTAL to the part
    // after the slash, so a leftover one would bring back a total the user had removed.
    s.trackTotal = 0;
    write (file, s);
    const auto raw = rawProperties (file);
    EXPECT_EQ (raw["MOOD"], TagLib::StringList ("Alegre"));
    EXPECT_EQ (raw["DISCNUMBER"], TagLib::StringList ("2"));
    EXPECT_FALSE (raw.contains ("TRACKTOTAL"));
}

// Fields without a standard MP4 atom are kept in freeform ones, whose names start with "----". The
// test follows them through writing, erasing and updating, and looks at the atom names because a
// plain round trip would not show a duplicate.
TEST (TagFile, Mp4KeepsKeysItsMapLacksInFreeformAtoms)
{
    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "a.m4a");
    write (file, fullSheet());
    {
        TagLib::MP4::File mp4 (file.getFullPathName().toRawUTF8());
        auto* tag = mp4.tag();
        ASSERT_NE (tag, nullptr);
        EXPECT_TRUE (tag->contains ("----:com.apple.iTunes:FEATURING"));
        EXPECT_EQ (tag->item ("----:com.apple.iTunes:initialkey").toStringList(), TagLib::StringList ("Am"));
    }

    write (file, sx::TagSheet());
    {
        TagLib::MP4::File mp4 (file.getFullPathName().toRawUTF8());
        // An empty sheet must take the freeform atoms away, not leave them with empty text.
        for (auto& item : mp4.tag()->itemMap())
            EXPECT_FALSE (item.first.startsWith ("----")) << item.first;

        // Atoms other taggers wrote in another letter case are read, and a change updates them in their case.
        mp4.tag()->setItem ("----:com.apple.iTunes:INITIALKEY", TagLib::StringList ("Dm"));
        mp4.tag()->setItem ("----:com.apple.iTunes:featuring", TagLib::StringList ("Luz"));
        ASSERT_TRUE (mp4.save());
    }
    auto sheet = sxtest::readSheetOf (file);
    EXPECT_EQ (sheet.fields[sx::InitialKey], "Dm");
    EXPECT_EQ (sheet.fields[sx::Featuring], "Luz");

    sheet.fields[sx::InitialKey] = "Em";
    write (file, sheet);
    TagLib::MP4::File mp4 (file.getFullPathName().toRawUTF8());
    // The key must be updated in the atom that was found. A second atom in the other case would
    // leave two keys in one file, with the old "Dm" still there for some readers.
    EXPECT_FALSE (mp4.tag()->contains ("----:com.apple.iTunes:initialkey"));
    EXPECT_EQ (mp4.tag()->item ("----:com.apple.iTunes:INITIALKEY").toStringList(), TagLib::StringList ("Em"));
    // The field that was not edited has to survive the save under its foreign spelling too.
    EXPECT_EQ (sxtest::readSheetOf (file).fields[sx::Featuring], "Luz");
}

// Pins down which tags a save leaves in MP3 and WAV files and which ID3v2 version they use, since
// other programs may read any one of them.
TEST (TagFile, TagLayoutPerFormat)
{
    sxtest::TempDir dir;
    const auto mp3 = makeAudioFile (dir.get(), "a.mp3");
    {
        TagLib::MPEG::File f (mp3.getFullPathName().toRawUTF8());
        // Starts the file with an APE tag, to see that the write keeps it beside the ID3 tags.
        // StripNone tells TagLib not to remove the tag types left out of this save.
        f.APETag (true)->setTitle ("ape");
        ASSERT_TRUE (f.save (TagLib::MPEG::File::APE, TagLib::File::StripNone));
    }
    write (mp3, fullSheet());
    {
        TagLib::MPEG::File f (mp3.getFullPathName().toRawUTF8());
        ASSERT_TRUE (f.hasID3v2Tag() && f.hasID3v1Tag() && f.hasAPETag());
        // Version 2.3 is expected in both formats.
        EXPECT_EQ (f.ID3v2Tag()->header()->majorVersion(), 3u);
        // ID3v1 has 30 bytes for the artist and no encoding mark. This value is short and fits
        // Latin-1, so it comes back whole.
        EXPECT_EQ (f.ID3v1Tag()->artist(), TagLib::String ("Artista Ünico", TagLib::String::UTF8));
    }

    const auto wav = makeAudioFile (dir.get(), "a.wav");
    write (wav, fullSheet());
    TagLib::RIFF::WAV::File f (wav.getFullPathName().toRawUTF8());
    ASSERT_TRUE (f.hasID3v2Tag() && f.hasInfoTag());
    // The INFO chunk gets the composed title, guest included, just as the ID3v2 tag does.
    EXPECT_EQ (f.InfoTag()->title(), TagLib::String ("Canción de prueba (feat. Ñandú)", TagLib::String::UTF8));
    EXPECT_EQ (f.ID3v2Tag()->header()->majorVersion(), 3u);
}

// An MP3 whose fields live in an APEv2 tag alone reads them from there; a save carries them into the new ID3v2
// tag, which the next read takes first, and writes the change into both.
TEST (TagFile, FieldsOfAnMp3sApeTagAloneAreCarriedIntoItsId3v2Tag)
{
    sxtest::TempDir dir;
    const auto mp3 = makeAudioFile (dir.get(), "ape.mp3");
    {
        TagLib::MPEG::File f (mp3.getFullPathName().toRawUTF8());
        f.APETag (true)->setTitle ("Old");
        f.APETag()->setArtist ("Ana");
        // Set through addValue with the raw key, as the basic tag setters used above have none for
        // the composer.
        f.APETag()->addValue ("COMPOSER", "Luz");
        ASSERT_TRUE (f.save (TagLib::MPEG::File::APE, TagLib::File::StripNone));
    }
    auto sheet = sxtest::readSheetOf (mp3);
    ASSERT_EQ (sheet.fields[sx::Artist], "Ana");
    // Only the title changes. The artist found in the ID3v2 tag afterwards can therefore have come
    // only from the APE tag, by way of the sheet.
    sheet.fields[sx::Title] = "New";
    write (mp3, sheet);
    expectSameSheet (sxtest::readSheetOf (mp3), sheet);

    TagLib::MPEG::File f (mp3.getFullPathName().toRawUTF8());
    ASSERT_TRUE (f.hasID3v2Tag() && f.hasAPETag());
    EXPECT_EQ (f.ID3v2Tag()->artist(), "Ana");
    EXPECT_EQ (f.ID3v2Tag()->title(), "New");
    EXPECT_EQ (f.APETag()->title(), "New");
    // A field that was not edited must still be in the APE tag after the save.
    EXPECT_EQ (f.APETag()->itemListMap()["COMPOSER"].toString(), "Luz");
}

// Track and date are free text in the sheet, while ID3v1 stores both as numbers. The text must
// read back unchanged from each format that carries ID3v2, whatever the ID3v1 tag of the MP3 makes
// of it.
TEST (TagFile, Id3v2FormatsKeepTrackAndYearTextThatIsNoPlainNumber)
{
    // One write: the track and date text, the total, and the numbers expected in ID3v1.
    struct Case
    {
        const char *track, *date;
        int total;
        unsigned int id3v1Track, id3v1Year; // what the MP3's ID3v1 numbers carry of it: TagLib's leading number
    };
    // In this order on one file: the text values meet an ID3v1 tag that holds numbers from the write before.
    const Case cases[] = {
        {"3", "2024", 12, 3, 2024}, {"A1", "Primavera", 5, 0, 0}, {"B2", "2024", 0, 0, 2024},   {"7", "Otoño", 0, 7, 0},
        {"8", "05/2024", 0, 8, 5},  {"9", "99", 0, 9, 99},        {"10", "2024", 12, 10, 2024},
    };

    sxtest::TempDir dir;
    for (auto* name : {"t.mp3", "t.wav", "t.aiff"})
    {
        // Made once per format, outside the loop over the cases, so that each write lands on the
        // tags of the one before.
        const auto file = makeAudioFile (dir.get(), name);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (name) + " " + c.track + " " + juce::String::fromUTF8 (c.date));
            auto sheet = fullSheet();
            sheet.fields[sx::TrackNumber] = c.track;
            sheet.fields[sx::Date] = juce::String::fromUTF8 (c.date);
            sheet.trackTotal = c.total;

            for (int pass = 0; pass < 2; ++pass) // the second write finds the tags of the first
            {
                write (file, sheet);
                expectSameSheet (sxtest::readSheetOf (file), sheet);
            }
            // The ID3v1 numbers are checked for the MP3 alone.
            if (file.hasFileExtension ("mp3"))
            {
                TagLib::MPEG::File f (file.getFullPathName().toRawUTF8());
                ASSERT_TRUE (f.hasID3v1Tag());
                EXPECT_EQ (f.ID3v1Tag()->track(), c.id3v1Track);
                EXPECT_EQ (f.ID3v1Tag()->year(), c.id3v1Year);
                // The text fields of the ID3v1 tag have to stay right while its numbers change.
                EXPECT_EQ (f.ID3v1Tag()->artist(), TagLib::String ("Artista Ünico", TagLib::String::UTF8));
            }
        }
    }
}

// MP4 boxes that TagLib's writer trusts: a chunk offset table ("stco", or "co64" with 64-bit entries)
// whose count claims 0x7fffffff entries in a box that holds one (TagLib rewrote that many entries when the
// tag grew: gigabytes, for minutes), and the "free" box after the tag claiming 4 GB (TagLib allocated that
// much padding and crashed).
TEST (TagFile, DamagedMp4BoxesFailTheWriteWithoutGrowingTheFile)
{
    // Finds a box by searching the bytes for its four-letter type. A box begins with a 4-byte size
    // and the type follows, so the start lies 4 bytes before the match. Asking for the last match
    // picks the final "free" in the file. Returns null if the type is not found.
    const auto boxAt = [] (juce::MemoryBlock& bytes, const char* name, bool last)
    {
        auto* p = static_cast<char*> (bytes.getData());
        auto* end = p + bytes.getSize();
        auto* box = last ? std::find_end (p, end, name, name + 4) : std::search (p, end, name, name + 4);
        return box != end ? box - 4 : nullptr; // at the box's size
    };
    // MP4 numbers are big-endian, so these bytes read as 0x7fffffff.
    const unsigned char huge[] = {0x7f, 0xff, 0xff, 0xff};
    const unsigned char whole[] = {0xff, 0xff, 0xff, 0xff};
    struct Case
    {
        const char* name;
        // Damages the bytes in place without changing their length. It returns false if the box
        // was not found, so a sample without it stops the test instead of passing undamaged.
        std::function<bool (juce::MemoryBlock&)> damage;
    };
    const Case cases[] = {
        {"stco",
         [&] (juce::MemoryBlock& b)
         {
             // The entry count sits at offset 12: 4 bytes of size, 4 of type, then 4 of version
             // and flags. The comma expression does the copy and yields true.
             auto* box = boxAt (b, "stco", false);
             return box != nullptr && (std::memcpy (box + 12, huge, 4), true);
         }},
        {"co64",
         [&] (juce::MemoryBlock& b)
         {
             // Turns the existing table into the 64-bit kind by renaming it at offset 4, then sets
             // the same count at offset 12. The box keeps its size, so it is far too small for the
             // entries it claims.
             auto* box = boxAt (b, "stco", false);
             return box != nullptr && (std::memcpy (box + 4, "co64", 4), std::memcpy (box + 12, huge, 4), true);
         }},
        {"free",
         [&] (juce::MemoryBlock& b)
         {
             // Overwrites the size field itself, at the start of the box, with 0xffffffff, which
             // is just under 4 GB.
             auto* box = boxAt (b, "free", true);
             return box != nullptr && (std::memcpy (box, whole, 4), true);
         }},
    };

    sxtest::TempDir dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = makeAudioFile (dir.get(), juce::String (c.name) + ".m4a");
        write (file, fullSheet()); // leaves a "free" box after the tag
        auto bytes = sxtest::fileBytes (file);
        ASSERT_TRUE (c.damage (bytes));
        file.replaceWithData (bytes.getData(), bytes.getSize());

        auto sheet = fullSheet();
        // A larger picture than the one already stored makes the tag grow, which is what leads the
        // writer to the damaged boxes.
        sheet.cover.data = sxtest::makePng (300);
        juce::String error;
        EXPECT_FALSE (sx::writeTagSheet (file, sheet, error));
        EXPECT_EQ (error, "No se pudo guardar la ficha");
        // Byte for byte the damaged file as it was: a refused save must not leave a half-written
        // one.
        EXPECT_EQ (sxtest::fileBytes (file), bytes);
    }
}

// The name mixes Spanish accents with Japanese, so no single 8-bit code page holds it and the path
// must travel as Unicode all the way to TagLib.
TEST (TagFile, UnicodePathsOpen)
{
    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), juce::String::fromUTF8 ("Canción ñandú 日本.mp3"));
    write (file, fullSheet());
    expectSameSheet (sxtest::readSheetOf (file), fullSheet());
}

// Copies the bytes into TagLib's own type, so the result does not depend on the memory block
// afterwards.
TagLib::ByteVector byteVector (const juce::MemoryBlock& m)
{
    return TagLib::ByteVector (static_cast<const char*> (m.getData()), (unsigned int)m.getSize());
}

// Adds a picture with exactly the type and MIME type given, even if they do not match the bytes;
// the tests use that to plant wrong labels. Pictures already in the tag stay.
void addId3Picture (TagLib::ID3v2::Tag& tag, TagLib::ID3v2::AttachedPictureFrame::Type type,
                    const juce::MemoryBlock& bytes, const char* mime)
{
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
    frame->setType (type);
    frame->setMimeType (mime);
    frame->setPicture (byteVector (bytes));
    // The tag takes ownership of the frame, hence the bare new and no delete.
    tag.addFrame (frame);
}

// The FLAC counterpart of addId3Picture; here too the MIME type is stored unchecked.
void addFlacPicture (TagLib::FLAC::File& flac, TagLib::FLAC::Picture::Type type, const juce::MemoryBlock& bytes,
                     const char* mime)
{
    auto* picture = new TagLib::FLAC::Picture();
    picture->setType (type);
    picture->setMimeType (mime);
    picture->setData (byteVector (bytes));
    // The file owns the picture from here on, so the caller must not delete it.
    flac.addPicture (picture);
}

// Each format gets pictures whose declared type is partly wrong. The sheet must report the type
// found in the bytes, and must pick the right picture even where the front cover does not come
// first.
TEST (TagFile, ReadingChoosesTheFrontCoverElseTheFirstAndSniffsItsType)
{
    sxtest::TempDir dir;
    // The images differ from one another, so comparing bytes tells which picture was chosen.
    const auto jpeg = sxtest::makeJpeg(), png = sxtest::makePng(), other = sxtest::makePng (8, 0xff000000);
    using Apic = TagLib::ID3v2::AttachedPictureFrame;
    using Pic = TagLib::FLAC::Picture;

    const auto mp3 = makeAudioFile (dir.get(), "a.mp3");
    {
        TagLib::MPEG::File f (mp3.getFullPathName().toRawUTF8());
        addId3Picture (*f.ID3v2Tag (true), Apic::BackCover, png, "image/png");
        // Second in the tag and a JPEG labelled PNG: it must be chosen for its front cover type
        // and reported as image/jpeg.
        addId3Picture (*f.ID3v2Tag (true), Apic::FrontCover, jpeg, "image/png");
        ASSERT_TRUE (f.save());
    }
    auto sheet = sxtest::readSheetOf (mp3);
    EXPECT_EQ (sheet.cover.data, jpeg);
    EXPECT_EQ (sheet.cover.mimeType, "image/jpeg");

    const auto flac = makeAudioFile (dir.get(), "a.flac");
    {
        TagLib::FLAC::File f (flac.getFullPathName().toRawUTF8());
        // Neither FLAC picture is a front cover, so the first one wins. Its label is wrong the
        // other way round, a PNG called JPEG.
        addFlacPicture (f, Pic::Artist, png, "image/jpeg");
        addFlacPicture (f, Pic::BackCover, other, "image/png");
        ASSERT_TRUE (f.save());
    }
    sheet = sxtest::readSheetOf (flac);
    EXPECT_EQ (sheet.cover.data, png);
    EXPECT_EQ (sheet.cover.mimeType, "image/png");

    const auto m4a = makeAudioFile (dir.get(), "a.m4a");
    {
        TagLib::MP4::File f (m4a.getFullPathName().toRawUTF8());
        TagLib::MP4::CoverArtList covers;
        // MP4 covers have a format but no role such as front or back, so the first in the list
        // counts. This one is JPEG data marked as PNG.
        covers.append (TagLib::MP4::CoverArt (TagLib::MP4::CoverArt::PNG, byteVector (jpeg)));
        covers.append (TagLib::MP4::CoverArt (TagLib::MP4::CoverArt::PNG, byteVector (png)));
        f.tag()->setItem ("covr", covers);
        ASSERT_TRUE (f.save());
    }
    sheet = sxtest::readSheetOf (m4a);
    EXPECT_EQ (sheet.cover.data, jpeg);
    EXPECT_EQ (sheet.cover.mimeType, "image/jpeg");
}

// A new cover takes the place of the picture reading chose, as a front cover described "Cover"; the other
// pictures stay as they were. A sheet without a cover removes every picture.
TEST (TagFile, WritingReplacesTheChosenPictureAndKeepsTheOthers)
{
    sxtest::TempDir dir;
    // Three different images, so each check below can tell a kept picture from a replaced one.
    const auto png = sxtest::makePng(), back = sxtest::makeJpeg (8), media = sxtest::makeJpeg (12);
    sx::TagSheet withCover;
    withCover.cover.data = png; // no MIME type: sniffed when writing
    using Apic = TagLib::ID3v2::AttachedPictureFrame;

    const auto mp3 = makeAudioFile (dir.get(), "a.mp3");
    {
        TagLib::MPEG::File f (mp3.getFullPathName().toRawUTF8());
        addId3Picture (*f.ID3v2Tag (true), Apic::BackCover, back, "image/jpeg");
        // Placed after the back cover, so the write has to pick the picture to replace by its type
        // and not by its position.
        addId3Picture (*f.ID3v2Tag (true), Apic::FrontCover, sxtest::makeJpeg(), "image/jpeg");
        ASSERT_TRUE (f.save());
    }
    write (mp3, withCover);
    {
        TagLib::MPEG::File f (mp3.getFullPathName().toRawUTF8());
        const auto frames = f.ID3v2Tag()->frameList ("APIC");
        // Still two frames: the old front cover is gone, not joined by a third picture.
        ASSERT_EQ (frames.size(), 2u);
        // The frame list holds pointers to the base class, so the picture details need a cast.
        auto* kept = dynamic_cast<Apic*> (frames.front());
        EXPECT_EQ (kept->type(), Apic::BackCover);
        EXPECT_EQ (kept->picture(), byteVector (back));
        auto* apic = dynamic_cast<Apic*> (frames.back());
        EXPECT_EQ (apic->type(), Apic::FrontCover);
        EXPECT_EQ (apic->mimeType(), "image/png");
        EXPECT_EQ (apic->description(), "Cover");
        EXPECT_EQ (apic->picture(), byteVector (png));
    }
    write (mp3, sx::TagSheet());
    EXPECT_TRUE (TagLib::MPEG::File (mp3.getFullPathName().toRawUTF8()).ID3v2Tag()->frameList ("APIC").isEmpty());

    // Without a front cover the first picture is the one reading chose. FLAC records the new image's size
    // and bits per pixel (16 x 16 RGB here).
    const auto flac = makeAudioFile (dir.get(), "a.flac");
    {
        TagLib::FLAC::File f (flac.getFullPathName().toRawUTF8());
        // With no front cover here, this first picture is the one to be replaced, although it is
        // marked as a back cover.
        addFlacPicture (f, TagLib::FLAC::Picture::BackCover, back, "image/jpeg");
        addFlacPicture (f, TagLib::FLAC::Picture::Media, media, "image/jpeg");
        ASSERT_TRUE (f.save());
    }
    write (flac, withCover);
    {
        TagLib::FLAC::File f (flac.getFullPathName().toRawUTF8());
        const auto pictures = f.pictureList();
        ASSERT_EQ (pictures.size(), 2u);
        // The new picture stands where the replaced one was and changes its role to front cover,
        // while the media picture behind it keeps its type and data.
        EXPECT_EQ (pictures.front()->type(), TagLib::FLAC::Picture::FrontCover);
        EXPECT_EQ (pictures.front()->mimeType(), "image/png");
        EXPECT_EQ (pictures.front()->description(), "Cover");
        EXPECT_EQ (pictures.front()->width(), 16);
        EXPECT_EQ (pictures.front()->height(), 16);
        // Three channels of 8 bits each make 24 bits per pixel.
        EXPECT_EQ (pictures.front()->colorDepth(), 24);
        EXPECT_EQ (pictures.back()->type(), TagLib::FLAC::Picture::Media);
        EXPECT_EQ (pictures.back()->data(), byteVector (media));
    }
    write (flac, sx::TagSheet());
    EXPECT_TRUE (TagLib::FLAC::File (flac.getFullPathName().toRawUTF8()).pictureList().isEmpty());

    const auto m4a = makeAudioFile (dir.get(), "a.m4a");
    // This file starts without pictures, so the write adds one instead of replacing. The PNG
    // format is derived from the bytes, as the sheet names no MIME type.
    write (m4a, withCover);
    {
        TagLib::MP4::File f (m4a.getFullPathName().toRawUTF8());
        const auto covers = f.tag()->item ("covr").toCoverArtList();
        ASSERT_EQ (covers.size(), 1u);
        EXPECT_EQ (covers.front().format(), TagLib::MP4::CoverArt::PNG);
    }
    write (m4a, sx::TagSheet());
    EXPECT_FALSE (TagLib::MP4::File (m4a.getFullPathName().toRawUTF8()).tag()->contains ("covr"));
}

// Only the leading bytes decide. Data that is not recognised as PNG counts as JPEG, so the result
// is a usable type even for an empty block.
TEST (TagFile, SniffImageMimeType)
{
    // Builds a block from a list of ints, which lets 0x89 be written without a cast. Each append
    // copies the first byte of the int, the low one on a little-endian machine.
    const auto bytes = [] (std::initializer_list<int> b)
    {
        juce::MemoryBlock m;
        for (int v : b)
            m.append (&v, 1);
        return m;
    };
    EXPECT_EQ (sx::sniffImageMimeType (sxtest::makePng()), "image/png");
    EXPECT_EQ (sx::sniffImageMimeType (sxtest::makeJpeg()), "image/jpeg");
    // Nine bytes that start with the four signature bytes are enough for PNG. The next check has
    // the same start but eight bytes in total, and falls back to JPEG.
    EXPECT_EQ (sx::sniffImageMimeType (bytes ({0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5})), "image/png");
    EXPECT_EQ (sx::sniffImageMimeType (bytes ({0x89, 'P', 'N', 'G', 1, 2, 3, 4})), "image/jpeg");
    EXPECT_EQ (sx::sniffImageMimeType ({}), "image/jpeg");
}

// Checks the small functions the reading and writing code shares: key lookup, the guest suffix,
// changing a property map and converting strings.
TEST (TagFile, PropertyKeysAndHelpers)
{
    EXPECT_STREQ (sx::propertyKeyForField (sx::Title), "TITLE");
    EXPECT_STREQ (sx::propertyKeyForField (sx::InitialKey), "INITIALKEY");
    EXPECT_STREQ (sx::propertyKeyForField (sx::Comment), "COMMENT");
    // Valid field numbers run from 0 to 16. Outside that range the lookup returns null, so a
    // caller with an unchecked index has to test the result.
    EXPECT_EQ (sx::propertyKeyForField (-1), nullptr);
    EXPECT_EQ (sx::propertyKeyForField (17), nullptr);
    // The suffix brings its own leading space, so it can be appended directly to a title.
    EXPECT_EQ (sx::featuringSuffix ("Ana"), " (feat. Ana)");

    TagLib::PropertyMap map;
    map.insert ("ARTIST", TagLib::StringList ("a"));
    // Gives the property two values, to show that setting it replaces the whole list and not just
    // the first entry.
    map["ARTIST"].append ("b");
    sx::setOrEraseProperty (map, "ARTIST", juce::String::fromUTF8 ("  Ñu "));
    EXPECT_EQ (map["ARTIST"], TagLib::StringList (TagLib::String ("Ñu", TagLib::String::UTF8)));
    // A value of nothing but spaces is empty once trimmed, so the key is erased rather than stored
    // blank.
    sx::setOrEraseProperty (map, "ARTIST", "   ");
    EXPECT_FALSE (map.contains ("ARTIST"));
    // Text outside Latin-1 must survive the trip to TagLib's string type and back.
    EXPECT_EQ (sx::toJuceString (sx::toTagLibString (juce::String::fromUTF8 ("日本 ñ"))),
               juce::String::fromUTF8 ("日本 ñ"));
}

} // namespace
