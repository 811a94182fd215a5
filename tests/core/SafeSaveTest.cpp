#include "sheet/SafeSave.h"
#include "platform/FileReplace.h"
#include "sheet/TagFile.h"
#include "support/LongNames.h"
#include "support/TaggedFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using sxtest::fileBytes;
using sxtest::makeAudioFile;

// Fills several kinds of data besides the title, so that comparing whole sheets after a save also
// covers accented text, the track number with its total, and a cover image.
sx::TagSheet sheetTitled (const juce::String& title)
{
    sx::TagSheet s;
    s.fields[sx::Title] = title;
    s.fields[sx::Artist] = juce::String::fromUTF8 ("Ñandú");
    s.fields[sx::TrackNumber] = "4";
    s.trackTotal = 9;
    s.cover.data = sxtest::makeJpeg();
    s.cover.mimeType = "image/jpeg";
    return s;
}

// Every name in the folder, hidden ones included, except the given ones: a leftover temporary shows up here.
juce::StringArray strayNames (const juce::File& dir, const juce::StringArray& expected)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFilesAndDirectories))
        if (!expected.contains (entry.getFile().getFileName()))
            names.add (entry.getFile().getFileName());
    return names;
}

mode_t modeOf (const juce::File& file)
{
    struct stat st;
    // The mask keeps the permission bits and drops the file type. A failed stat gives 0, which
    // cannot be mistaken for the modes expected here.
    return ::stat (file.getFullPathName().toRawUTF8(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST (SafeSave, SavesEveryFormatKeepingAudioAndPermissions)
{
    sxtest::TempDir dir;
    // "Song.wave" is in the list so that the longer spelling of the WAV extension is covered too.
    for (auto* name : {"Song.wav", "Song.mp3", "Song.flac", "Song.m4a", "Song.aiff", "Song.wave"})
    {
        SCOPED_TRACE (name);
        const auto file = makeAudioFile (dir.get(), name);
        ::chmod (file.getFullPathName().toRawUTF8(), 0640);
        const auto audio = sxtest::audioPayload (file);

        auto sheet = sheetTitled (juce::String::fromUTF8 ("  Canción  "));
        // A marker text shows that a successful save leaves the caller's error string alone, so
        // callers must go by the return value and not by an empty string.
        juce::String error = "sin tocar";
        ASSERT_TRUE (sx::saveTagSheetSafely (file, sheet, error));
        EXPECT_EQ (error, "sin tocar");

        // Blanks around the title are not stored: "  Canción  " reads back as "Canción". The
        // expected sheet is trimmed to match before the whole sheets are compared.
        sheet.fields[sx::Title] = sheet.fields[sx::Title].trim();
        EXPECT_EQ (sxtest::readSheetOf (file), sheet);
        EXPECT_EQ (sxtest::audioPayload (file), audio);
        EXPECT_EQ (modeOf (file), 0640u);
        EXPECT_FALSE (sx::safeSaveTemporaryFor (file).exists());
    }
    EXPECT_TRUE (
        strayNames (dir.get(), {"Song.wav", "Song.mp3", "Song.flac", "Song.m4a", "Song.aiff", "Song.wave"}).isEmpty());
}

TEST (SafeSave, EmptyTitleAndZeroLengthFilesSave)
{
    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "Song.flac");
    juce::String error;
    ASSERT_TRUE (sx::saveTagSheetSafely (file, sheetTitled ("Viejo"), error));
    ASSERT_TRUE (sx::saveTagSheetSafely (file, sheetTitled (""), error)) << error;
    EXPECT_EQ (sxtest::readSheetOf (file).fields[sx::Title], "");
    // An empty title removes the property altogether instead of storing an empty one. Reading the
    // sheet alone could not tell these two apart.
    EXPECT_FALSE (sx::openFileRef (file.getFullPathName(), false)->file()->properties().contains ("TITLE"));

    // With zero seconds of audio there are no samples to compare, and the verification must still
    // accept the copy.
    const auto empty = makeAudioFile (dir.get(), "Empty.wav", 0.0);
    ASSERT_TRUE (sx::saveTagSheetSafely (empty, sheetTitled ("Nada"), error)) << error;
    EXPECT_EQ (sxtest::readSheetOf (empty).fields[sx::Title], "Nada");
}

TEST (SafeSave, ALeftoverTemporaryIsReplacedAndGone)
{
    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "Song.wav");
    // This is the name that safeSaveTemporaryFor gives for Song.wav, as an interrupted save would
    // leave it. It must not block the next save.
    const auto leftover = dir.file (".Song.sondrix.wav");
    leftover.replaceWithText ("interrumpido");

    juce::String error;
    ASSERT_TRUE (sx::saveTagSheetSafely (file, sheetTitled ("Nuevo"), error)) << error;
    EXPECT_FALSE (leftover.exists());
    EXPECT_EQ (sxtest::readSheetOf (file).fields[sx::Title], "Nuevo");
}

TEST (SafeSave, ASymbolicLinkStaysALinkAndItsTargetIsSaved)
{
    sxtest::TempDir dir;
    const auto real = makeAudioFile (dir.get(), "Real.flac");
    const auto link = dir.file ("Link.flac");
    // The link's target is relative, so it has to be resolved against the link's folder. Replacing
    // the link's own name would turn it into a regular file and leave Real.flac with its old tags.
    ASSERT_EQ (::symlink ("Real.flac", link.getFullPathName().toRawUTF8()), 0);

    juce::String error;
    ASSERT_TRUE (sx::saveTagSheetSafely (link, sheetTitled ("Enlace"), error)) << error;
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (link.getLinkedTarget(), real);
    EXPECT_EQ (sxtest::readSheetOf (real).fields[sx::Title], "Enlace");
    EXPECT_TRUE (strayNames (dir.get(), {"Real.flac", "Link.flac"}).isEmpty());

    // Without its target the link still exists as a name, but there is no file to save, so the
    // error is the one for a missing file.
    ASSERT_TRUE (real.deleteFile());
    error = {};
    EXPECT_FALSE (sx::saveTagSheetSafely (link, sheetTitled ("x"), error));
    EXPECT_EQ (error, "El archivo ya no existe");
}

TEST (SafeSave, EveryFailureLeavesTheFileUntouchedAndNoTemporary)
{
    sxtest::TempDir dir;
    const auto song = makeAudioFile (dir.get(), "Song.mp3");

    const auto garbage = dir.file ("Roto.flac");
    garbage.replaceWithText ("no es un flac");

    // The temporary's name is taken by a folder that cannot be removed: the copy cannot be made.
    const auto blocked = makeAudioFile (dir.get(), "Blocked.wav");
    const auto blocker = sx::safeSaveTemporaryFor (blocked);
    // create() also makes the parent folder. The entry inside keeps that folder from being removed
    // as an empty one.
    ASSERT_TRUE (blocker.getChildFile ("dentro").create());

    // Opening a pipe for reading waits until something opens it for writing, so the save has to
    // refuse it without such an open, or this test would hang.
    const auto fifo = dir.file ("Tubo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    // An ID3v2 header that claims a few bytes more than the whole file: TagLib would replace
    // everything with the new tag, and the audio with it.
    const auto overlong = dir.file ("Largo.mp3");
    {
        const auto audio = fileBytes (makeAudioFile (dir.get(), "Fuente.mp3"));
        // ID3v2 stores the tag size in four bytes of seven bits each, without counting the
        // ten-byte header. A size of 300, for example, is stored as 0, 0, 2, 44, since 2 * 128 +
        // 44 = 300. Here the tag claims to end 20 bytes past the end of the file.
        const auto claimed = (int)audio.getSize() + 20;
        const unsigned char header[] = {'I',
                                        'D',
                                        '3',
                                        3,
                                        0,
                                        0,
                                        (unsigned char)((claimed >> 21) & 127),
                                        (unsigned char)((claimed >> 14) & 127),
                                        (unsigned char)((claimed >> 7) & 127),
                                        (unsigned char)(claimed & 127)};
        juce::MemoryBlock bytes (header, sizeof (header));
        bytes.append (audio.getData(), audio.getSize());
        ASSERT_TRUE (overlong.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // TagLib turns text that is not valid UTF-8 (here a lone surrogate) into an empty string, so
    // this title does not read back and the copy fails its verification.
    const auto unstorable = "Song" + juce::String::charToString ((juce::juce_wchar)0xd800);

    struct Case
    {
        juce::File file;
        const char* message;
        // The default lets most rows give just a file and a message. A row sets its own title only
        // when the title is what makes the save fail.
        juce::String title = "x";
    };
    // TagLib writes tags into these and reads them back as empty sheets at 0 Hz.
    const auto nonAudio = sxtest::writeNonAudioFiles (dir.get());

    // The messages tell the stages apart: no such file, not openable as audio, no copy possible,
    // tags not written, or copy not verified. An empty path and a folder count as missing files.
    const Case cases[] = {
        {nonAudio[0], "La verificacion fallo: el archivo original no se toco"},
        {nonAudio[1], "La verificacion fallo: el archivo original no se toco"},
        {nonAudio[2], "La verificacion fallo: el archivo original no se toco"},
        {juce::File(), "El archivo ya no existe"},
        {dir.file ("Falta.wav"), "El archivo ya no existe"},
        {dir.get(), "El archivo ya no existe"},
        {garbage, "No se pudo abrir el archivo para escribir"},
        {blocked, "No hay espacio o permiso para guardar"},
        {fifo, "No hay espacio o permiso para guardar"},
        {overlong, "No se pudo guardar la ficha"},
        {song, "La verificacion fallo: el archivo original no se toco", unstorable},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        // existsAsFile() is also true for a pipe, and reading its bytes would block, so the pipe
        // is left out here and in the comparison below.
        const auto before = c.file.existsAsFile() && c.file != fifo ? fileBytes (c.file) : juce::MemoryBlock();
        juce::String error;
        EXPECT_FALSE (sx::saveTagSheetSafely (c.file, sheetTitled (c.title), error));
        EXPECT_EQ (error, c.message);
        if (c.file.existsAsFile() && c.file != fifo)
        {
            EXPECT_EQ (fileBytes (c.file), before);
        }
    }

    // The folder that blocks the temporary's name belongs to someone else as far as the save
    // knows, so its content must survive.
    EXPECT_TRUE (blocker.getChildFile ("dentro").existsAsFile());
    // The blocker's name is expected here because the test made it. Another hidden name would be a
    // temporary that a failed save left behind.
    EXPECT_TRUE (strayNames (dir.get(), {"Song.mp3", "Roto.flac", "Blocked.wav", blocker.getFileName(), "Tubo.wav",
                                         "Largo.mp3", "Fuente.mp3", nonAudio[0].getFileName(),
                                         nonAudio[1].getFileName(), nonAudio[2].getFileName()})
                     .isEmpty());
}

// Damaged files whose tag rewrite would change the audio while the tag library still reads the same
// (often zero) duration from both: only a comparison of the decoded audio can refuse them.
TEST (SafeSave, AWriteThatWouldChangeDamagedAudioIsRefused)
{
    sxtest::TempDir dir;
    const auto truncated = [&] (const char* name)
    {
        const auto file = makeAudioFile (dir.get(), name, 1.0);
        juce::MemoryBlock head (fileBytes (file).getData(), 20000);
        file.replaceWithData (head.getData(), head.getSize());
        return file;
    };

    // The flags byte of an ID3v2.3 tag with the footer bit set: the writer removes the tag and the ten
    // bytes it takes for a footer, the start of the first audio frame.
    const auto flagged = makeAudioFile (dir.get(), "Bandera.mp3", 1.0);
    {
        juce::String error;
        ASSERT_TRUE (sx::saveTagSheetSafely (flagged, sheetTitled ("Antes"), error)) << error;
        auto bytes = fileBytes (flagged);
        static_cast<juce::uint8*> (bytes.getData())[5] |= 0x10;
        flagged.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // What a recorder stopped unexpectedly leaves: a data chunk that claims no bytes, the samples after it. The tag
    // chunks the writer puts after that chunk's header would push the samples out of the file's structure, while
    // the program's own reader sees no frames in either file.
    const auto recording = makeAudioFile (dir.get(), "Grabando.wav", 1.0);
    {
        auto bytes = fileBytes (recording);
        auto* p = static_cast<juce::uint8*> (bytes.getData());
        for (size_t i = 12; i + 8 < bytes.getSize(); i += 8 + juce::ByteOrder::littleEndianInt (p + i + 4))
            if (std::memcmp (p + i, "data", 4) == 0)
            {
                std::memset (p + i + 4, 0, 4);
                break;
            }
        recording.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // A FLAC of its stream header alone, without a frame: its header claims the half second it once held.
    const auto headerOnly = makeAudioFile (dir.get(), "Cabecera.flac");
    {
        auto bytes = fileBytes (headerOnly);
        const auto* p = static_cast<const juce::uint8*> (bytes.getData());
        size_t end = 4;
        for (bool last = false; !last; end += 4 + (size_t)((p[end + 1] << 16) | (p[end + 2] << 8) | p[end + 3]))
            last = (p[end] & 0x80) != 0;
        headerOnly.replaceWithData (bytes.getData(), end);
    }

    for (const auto& file : {truncated ("Corto.wav"), truncated ("Corto.aiff"), flagged, recording, headerOnly})
    {
        SCOPED_TRACE (file.getFileName());
        const auto before = fileBytes (file);
        juce::String error;
        EXPECT_FALSE (sx::saveTagSheetSafely (file, sheetTitled ("Nuevo"), error));
        EXPECT_EQ (error, "La verificacion fallo: el archivo original no se toco");
        EXPECT_EQ (fileBytes (file), before);
        EXPECT_FALSE (sx::safeSaveTemporaryFor (file).exists());
    }
}

// Two windows saving one file at the same moment (threads stand for their processes: the lock is taken per open
// file, so they contend as processes do). Each save's outcome must be true of the file afterwards.
TEST (SafeSave, ConcurrentSavesOfOneFileEachReportWhatTheFileHolds)
{
    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "Song.flac", 0.2);
    const auto audio = sxtest::audioPayload (file);
    juce::String previous;

    for (int round = 0; round < 160; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        const juce::String titles[] = {"A" + juce::String (round), "B" + juce::String (round)};
        bool saved[2] = {};
        juce::String errors[2];
        std::atomic<int> started{0};
        const auto save = [&] (int i)
        {
            ++started;
            while (started.load() < 2)
                std::this_thread::yield();
            saved[i] = sx::saveTagSheetSafely (file, sheetTitled (titles[i]), errors[i]);
        };
        std::thread first (save, 0), second (save, 1);
        first.join();
        second.join();

        // Nothing but the other save stands in the way of either, so both are done, one after the other.
        EXPECT_TRUE (saved[0]) << errors[0];
        EXPECT_TRUE (saved[1]) << errors[1];
        const auto title = sxtest::readSheetOf (file).fields[sx::Title];
        if (saved[0] || saved[1])
            EXPECT_TRUE ((saved[0] && title == titles[0]) || (saved[1] && title == titles[1])) << title;
        else
            EXPECT_EQ (title, previous);
        previous = title;
        ASSERT_TRUE (strayNames (dir.get(), {"Song.flac"}).isEmpty());
    }
    EXPECT_EQ (sxtest::audioPayload (file), audio);
}

// Caps the size of every file this process writes, as a full disk would, while it lives.
struct FileSizeLimit
{
    explicit FileSizeLimit (juce::int64 bytes)
    {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the save can report. It stays ignored after the object
        // is gone.
        std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
        // limit, but could not restore a lowered hard limit.
        auto limited = previous;
        limited.rlim_cur = (rlim_t)bytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { ::setrlimit (RLIMIT_FSIZE, &previous); }
    rlimit previous{};
};

TEST (SafeSave, AFullDiskLeavesTheFileUntouchedAndNoTemporary)
{
    sxtest::TempDir dir;
    auto sheet = sheetTitled ("Lleno");
    // The larger cover makes the tags need more than the 100 spare bytes that the second limit
    // leaves.
    sheet.cover.data = sxtest::makeJpeg (200);

    for (auto* name : {"Song.wav", "Song.mp3", "Song.flac", "Song.m4a", "Song.aiff"})
    {
        SCOPED_TRACE (name);
        const auto file = makeAudioFile (dir.get(), name, 2.0);
        const auto before = fileBytes (file);
        // For a file of 100000 bytes the limits are 50000, where copying stops halfway, and
        // 100100, where the copy fits and writing the tags fails.
        const std::pair<juce::int64, const char*> limits[] = {
            {file.getSize() / 2, "No hay espacio o permiso para guardar"}, // the copy does not fit
            {file.getSize() + 100, "No se pudo guardar la ficha"},         // the tags do not fit
        };
        for (auto& [limit, message] : limits)
        {
            juce::String error;
            {
                // The inner block ends the limit before the checks, so it does not affect the
                // files made for the next format.
                FileSizeLimit full (limit);
                EXPECT_FALSE (sx::saveTagSheetSafely (file, sheet, error));
            }
            EXPECT_EQ (error, message);
            EXPECT_EQ (fileBytes (file), before);
            EXPECT_FALSE (sx::safeSaveTemporaryFor (file).exists());
        }
    }
}

TEST (SafeSave, ReadOnlyFileIsRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes through the read-only bit";

    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "Song.wav");
    ::chmod (file.getFullPathName().toRawUTF8(), 0444);
    const auto before = fileBytes (file);
    juce::String error;
    // Replacing a file by renaming needs write permission on the folder, not on the file, so the
    // read-only bit would not stop it. The save has to test for it explicitly.
    EXPECT_FALSE (sx::saveTagSheetSafely (file, sheetTitled ("x"), error));
    EXPECT_EQ (error, "El archivo es de solo lectura");
    EXPECT_EQ (fileBytes (file), before);
    EXPECT_FALSE (sx::safeSaveTemporaryFor (file).exists());
}

TEST (SafeSave, AFolderThatCannotBeListedStillSaves)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists every folder";

    sxtest::TempDir dir;
    const auto file = makeAudioFile (dir.get(), "Song.wav");
    ::chmod (dir.get().getFullPathName().toRawUTF8(), 0300);
    juce::String error;
    EXPECT_TRUE (sx::saveTagSheetSafely (file, sheetTitled ("Oculta"), error)) << error;
    ::chmod (dir.get().getFullPathName().toRawUTF8(), 0700);
    EXPECT_EQ (sxtest::readSheetOf (file).fields[sx::Title], "Oculta");
    EXPECT_TRUE (strayNames (dir.get(), {"Song.wav"}).isEmpty());
}

TEST (SafeSave, TemporaryNames)
{
    // A leading dot hides the temporary, and the extension stays last with its case kept. Only the
    // last extension counts, so "a.b.FLAC" keeps "a.b" as its stem, and the dot in the folder
    // "m.d" is not taken for one.
    const std::pair<const char*, const char*> cases[] = {
        {"/m/Song.wav", "/m/.Song.sondrix.wav"},       {"/m/Song", "/m/.Song.sondrix"},
        {"/m.d/Song", "/m.d/.Song.sondrix"},           {"/m/a.b.FLAC", "/m/.a.b.sondrix.FLAC"},
        {"/m/Canción.m4a", "/m/.Canción.sondrix.m4a"},
    };
    for (auto& [path, temp] : cases)
        EXPECT_EQ (sx::safeSaveTemporaryFor (juce::File (juce::String::fromUTF8 (path))).getFullPathName(),
                   juce::String::fromUTF8 (temp));
}

TEST (SafeSave, FilesWithNamesAtTheFileSystemLimitSave)
{
    sxtest::TempDir dir;
    // The temporary's name normally adds nine bytes, "." and ".sondrix", so a name of 250 bytes
    // would become 259 and pass the limit of 255. It has to be shortened for these lengths, and
    // accented letters take several bytes, so a cut must not fall inside one.
    for (const bool accented : {false, true})
        for (int bytes = 250; bytes <= 255; ++bytes) // no longer name can exist
        {
            SCOPED_TRACE (juce::String (bytes) + (accented ? " bytes with accents" : " bytes"));
            // Four bytes are set aside for ".wav", so the whole name has the length being tested.
            const auto name = sxtest::textOfBytes (bytes - 4, accented) + ".wav";
            const auto file = makeAudioFile (dir.get(), name);
            juce::String error;
            ASSERT_TRUE (sx::saveTagSheetSafely (file, sheetTitled ("Largo"), error)) << error;
            EXPECT_EQ (sxtest::readSheetOf (file).fields[sx::Title], "Largo");
            EXPECT_TRUE (strayNames (dir.get(), {name}).isEmpty());
            // Deleting the file keeps it from showing up as a stray name in the next pass.
            file.deleteFile();
        }
}

TEST (FileReplace, AFailedReplaceKeepsBothFiles)
{
    sxtest::TempDir dir;
    const auto replacement = dir.file ("new");
    replacement.replaceWithText ("nuevo");
    const auto folder = dir.file ("folder");
    ASSERT_TRUE (folder.createDirectory());

    // A file cannot be renamed over a folder, which makes the last step fail while both sides
    // exist.
    EXPECT_FALSE (sx::replaceFileDurably (replacement, folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (replacement.loadFileAsString(), "nuevo");

    EXPECT_FALSE (sx::replaceFileDurably (dir.file ("missing"), dir.file ("other")));

    // A vanished target simply takes the replacement's name.
    EXPECT_TRUE (sx::replaceFileDurably (replacement, dir.file ("gone")));
    EXPECT_EQ (dir.file ("gone").loadFileAsString(), "nuevo");
    EXPECT_FALSE (replacement.exists());
}

TEST (FileReplace, ATemporaryIsAlwaysANewFileAndGoesUnlessItTookItsTargetsPlace)
{
    sxtest::TempDir dir;
    const sx::HeldFolder folder (dir.get());
    const auto write = [] (const sx::ExclusiveTemporary& t, const char* text)
    { return ::write (t.descriptor(), text, std::strlen (text)) == (ssize_t)std::strlen (text); };

    // Nothing that is already there is ever taken: a file, a link, a link to nothing.
    ASSERT_TRUE (dir.file ("ajeno").replaceWithText ("ajeno"));
    ASSERT_EQ (::symlink ("ajeno", dir.file ("enlace").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("nada", dir.file ("roto").getFullPathName().toRawUTF8()), 0);
    for (auto* name : {"ajeno", "enlace", "roto"})
        EXPECT_FALSE (sx::ExclusiveTemporary (folder, name).valid()) << name;
    EXPECT_EQ (dir.file ("ajeno").loadFileAsString(), "ajeno");
    EXPECT_FALSE (dir.file ("nada").exists());

    {
        sx::ExclusiveTemporary unused (folder, ".tmp");
        ASSERT_TRUE (unused.valid());
        EXPECT_TRUE (write (unused, "x"));
    }
    EXPECT_FALSE (dir.file (".tmp").exists());

    // It takes the target's place and permission bits in one rename.
    ::chmod (dir.file ("ajeno").getFullPathName().toRawUTF8(), 0640);
    {
        sx::ExclusiveTemporary copy (folder, ".nuevo");
        ASSERT_TRUE (write (copy, "contenido"));
        ASSERT_TRUE (copy.replace ("ajeno"));
    }
    EXPECT_EQ (dir.file ("ajeno").loadFileAsString(), "contenido");
    EXPECT_EQ (modeOf (dir.file ("ajeno")), 0640u);
    EXPECT_FALSE (dir.file (".nuevo").exists());

    // A name taken over by another file meanwhile replaces nothing, and that file stays.
    {
        sx::ExclusiveTemporary copy (folder, ".cambiado");
        ASSERT_TRUE (dir.file (".cambiado").moveFileTo (dir.file (".apartado")));
        ASSERT_TRUE (dir.file (".cambiado").replaceWithText ("intruso"));
        EXPECT_FALSE (copy.replace ("ajeno"));
    }
    EXPECT_EQ (dir.file (".cambiado").loadFileAsString(), "intruso");
    EXPECT_EQ (dir.file ("ajeno").loadFileAsString(), "contenido");

    // In a folder renamed meanwhile the temporary is still found and removed.
    const auto sub = dir.file ("sub");
    ASSERT_TRUE (sub.createDirectory());
    {
        const sx::HeldFolder held (sub);
        sx::ExclusiveTemporary copy (held, ".tmp");
        ASSERT_TRUE (copy.valid());
        ASSERT_TRUE (sub.moveFileTo (dir.file ("movida")));
        EXPECT_FALSE (held.isStillAt());
    }
    EXPECT_TRUE (strayNames (dir.file ("movida"), {}).isEmpty());
}

TEST (FileReplace, OnlyALeftoverThatNobodyHoldsIsRemoved)
{
    sxtest::TempDir dir;
    const sx::HeldFolder folder (dir.get());
    ASSERT_TRUE (dir.file (".resto").replaceWithText ("interrumpido"));
    ASSERT_TRUE (dir.file (".carpeta").getChildFile ("x").create());
    ASSERT_EQ (::symlink ("ajeno", dir.file (".enlace").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (dir.file ("ajeno").replaceWithText ("ajeno"));
    sx::ExclusiveTemporary live (folder, ".vivo");
    ASSERT_TRUE (live.valid());

    for (auto* name : {".resto", ".carpeta", ".enlace", ".vivo", ".falta"})
        sx::removeLeftoverTemporary (folder, name);
    EXPECT_FALSE (dir.file (".resto").exists());
    EXPECT_TRUE (dir.file (".carpeta").getChildFile ("x").existsAsFile());
    EXPECT_TRUE (dir.file (".enlace").isSymbolicLink());
    EXPECT_EQ (dir.file ("ajeno").loadFileAsString(), "ajeno");
    EXPECT_TRUE (dir.file (".vivo").existsAsFile());
}

} // namespace
