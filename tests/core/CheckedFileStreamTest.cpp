/*
 * Exercises a TagLib stream that edits a file in place and remembers failed writes. Successful
 * edits are mirrored on a std::string or compared with a written-out result, and refused ones must
 * leave the file's bytes unchanged. Where the file is read back from disk, the stream lives in an
 * inner scope, so it is closed before the comparison.
 */
#include "platform/CheckedFileStream.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

TagLib::ByteVector bytes (const std::string& s)
{
    // The explicit size keeps zero bytes inside the string, which a plain C string would end at.
    return TagLib::ByteVector (s.data(), (unsigned int)s.size());
}

// Inserts and removals over a file larger than the stream's move buffer, checked against a string.
TEST (CheckedFileStream, InsertAndRemoveMatchAPlainString)
{
    sxtest::TempDir dir;
    const auto file = dir.file ("f.bin");
    std::string model;
    // 7 and 26 share no factor, so the pattern repeats only every 26 bytes and data moved by any
    // other distance shows up as a mismatch.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        model += (char)('a' + (i * 7) % 26);
    file.replaceWithData (model.data(), model.size());

    struct Edit
    {
        unsigned long start, replace;
        std::string data;
    };
    // Growing, shrinking, same-size and empty edits, applied one after another. The start taken
    // from model.size() is worked out here, before any edit, so it is 3145742 and lies inside the
    // file by the time it is used.
    const Edit edits[] = {
        {10, 0, std::string (5000, 'X')},
        {0, 4, "HEAD"},
        {2000000, 3, std::string (1500000, 'Y')},
        {5, 1200000, "corto"},
        {100, 0, ""},
        {(unsigned long)model.size() - 3, 3, "fin!"},
        {1, 2, std::string (2 * 1024 * 1024, 'Z')},
    };

    sx::CheckedFileStream stream (file);
    ASSERT_TRUE (stream.isOpen());
    for (auto& e : edits)
    {
        if (e.start + e.replace > model.size())
            continue;
        stream.insert (bytes (e.data), e.start, e.replace);
        model.replace (e.start, e.replace, e.data);
        // Checked after every edit, so a wrong length stops the test at the edit that caused it.
        ASSERT_EQ (stream.length(), (long)model.size());
    }
    stream.removeBlock (7, 1000);
    model.erase (7, 1000);

    stream.seek (0);
    // Asks for 10 bytes more than there are: the read must stop at the end and leave the position
    // there.
    const auto all = stream.readBlock ((unsigned long)model.size() + 10);
    EXPECT_EQ (std::string (all.data(), all.size()), model);
    EXPECT_EQ (stream.tell(), (long)model.size());
    EXPECT_TRUE (stream.readBlock (0xffffffffUL).isEmpty());
    stream.seek (-3, TagLib::IOStream::End);
    // A huge count is cut to what remains, here the last 3 bytes.
    EXPECT_EQ (stream.readBlock (0xffffffffUL).size(), 3u);

    stream.seek (-4, TagLib::IOStream::End);
    // Starting 4 bytes before the end, the 7 bytes overwrite four and extend the file by three;
    // the truncation then drops the G, a net growth of 2.
    stream.writeBlock (bytes ("ABCDEFG"));
    stream.truncate (stream.length() - 1);
    model.replace (model.size() - 4, 4, "ABCDEFG");
    model.pop_back();
    stream.seek (0);
    const auto last = stream.readBlock ((unsigned long)model.size());
    EXPECT_EQ (std::string (last.data(), last.size()), model);
    EXPECT_FALSE (stream.writeFailed());
}

// TagLib takes ranges from the file's own headers, so a damaged size can name one past the end.
TEST (CheckedFileStream, ARangePastTheEndFailsAndLeavesTheFileAsItWas)
{
    struct Case
    {
        unsigned long start, replace;
        std::string data;
    };
    // The file has 100 bytes. 90 + 20 ends at 110, tried with data both shorter and longer than
    // the range, since one shrinks and the other grows the file. The last case replaces nothing
    // but starts at 101, one past the end.
    const Case cases[] = {
        {90, 20, "12345"}, {90, 20, std::string (40, 'N')}, {40, 1000, ""}, {0, 5000, "tag"}, {101, 0, "x"},
    };

    for (auto& c : cases)
    {
        sxtest::TempDir dir;
        const auto file = dir.file ("f.bin");
        std::string model;
        for (int i = 0; i < 100; ++i)
            model += (char)('a' + i % 26);
        file.replaceWithData (model.data(), model.size());

        {
            sx::CheckedFileStream stream (file);
            // Empty data stands for a plain removal, so both entry points are covered.
            if (c.data.empty())
                stream.removeBlock (c.start, c.replace);
            else
                stream.insert (bytes (c.data), c.start, c.replace);
            EXPECT_TRUE (stream.writeFailed()) << c.start << " " << c.replace;
        }
        EXPECT_EQ (file.loadFileAsString().toStdString(), model) << c.start << " " << c.replace;
    }

    // Up to the end exactly is an ordinary edit.
    sxtest::TempDir dir;
    const auto file = dir.file ("f.bin");
    file.replaceWithText ("0123456789");
    {
        sx::CheckedFileStream stream (file);
        // 7 + 3 is exactly the length, 10. The replacement keeps that length, so the next insert
        // at 10 is an append.
        stream.insert (bytes ("end"), 7, 3);
        stream.insert (bytes ("+"), 10, 0);
        EXPECT_FALSE (stream.writeFailed());
    }
    EXPECT_EQ (file.loadFileAsString(), "0123456end+");
}

// Nothing may grow the file past its limit; edits within it, shrinking ones included, go through.
TEST (CheckedFileStream, NothingGrowsTheFilePastItsLimit)
{
    const std::string original = "0123456789";
    struct Case
    {
        std::function<void (sx::CheckedFileStream&)> edit;
        bool fails;
        std::string result;
    };
    // The limit is 15 and the file has 10 bytes. Inserting 5 just fits and 6 does not; replacing 3
    // bytes by 8 fits again, as 10 - 3 + 8 = 15. Writing 3 bytes at 12 also ends at 15 and leaves
    // two zero bytes in the gap, while at 13 it would end at 16. Truncating to 16 would lengthen
    // the file, so it is refused too.
    const Case cases[] = {
        {[] (auto& s) { s.insert (bytes ("abcde"), 2, 0); }, false, "01abcde23456789"},
        {[] (auto& s) { s.insert (bytes ("abcdef"), 2, 0); }, true, original},
        {[] (auto& s) { s.insert (bytes ("abcdefgh"), 2, 3); }, false, "01abcdefgh56789"},
        {[] (auto& s) { s.seek (12), s.writeBlock (bytes ("xyz")); }, false, original + std::string (2, '\0') + "xyz"},
        {[] (auto& s) { s.seek (13), s.writeBlock (bytes ("xyz")); }, true, original},
        {[] (auto& s) { s.truncate (16); }, true, original},
        {[] (auto& s) { s.insert (bytes ("ab"), 0, 8); }, false, "ab89"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        sxtest::TempDir dir;
        const auto file = dir.file ("f.bin");
        file.replaceWithText (original);
        {
            sx::CheckedFileStream stream (file);
            stream.limitLength (15);
            c.edit (stream);
            EXPECT_EQ (stream.writeFailed(), c.fails);
        }
        // Read as raw bytes because one expected result contains zeros, at which text would end.
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        EXPECT_EQ (std::string (static_cast<const char*> (data.getData()), data.getSize()), c.result);
    }
}

TEST (CheckedFileStream, AMissingFileIsNotOpenAndWritesFail)
{
    sxtest::TempDir dir;
    sx::CheckedFileStream stream (dir.file ("missing"));
    EXPECT_FALSE (stream.isOpen());
    EXPECT_TRUE (stream.readBlock (10).isEmpty());
    stream.writeBlock (bytes ("x"));
    EXPECT_TRUE (stream.writeFailed());
    // Neither opening the stream nor the failed write may create the file.
    EXPECT_FALSE (dir.file ("missing").exists());
}

} // namespace
