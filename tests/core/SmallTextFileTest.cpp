/*
 * Runs sx::readSmallTextFile over one path with a limit of 64 bytes, with each table row building
 * its own kind of entry there first. A nullopt expectation means the read is refused, while an
 * empty string is a successful read of an empty file, so the two must stay distinct.
 */
#include "platform/SmallTextFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

TEST (SmallTextFile, OnlySmallRegularFilesOfTextAreRead)
{
    sxtest::TempDir dir;
    const auto file = dir.file ("f");
    const struct
    {
        const char* what;
        // Runs inside the loop rather than when the table is built, since the rows share one path.
        std::function<void()> make;
        std::optional<juce::String> text;
    } cases[] = {
        {"text", [&] { file.replaceWithText ("{ \"a\": 1 }"); }, juce::String ("{ \"a\": 1 }")},
        {"empty", [&] { file.replaceWithText (""); }, juce::String()},
        {"byte-order mark", [&] { file.replaceWithText (juce::String::fromUTF8 ("\xef\xbb\xbfhola")); },
         juce::String ("hola")},
        {"at the limit", [&] { file.replaceWithText (juce::String::repeatedString ("x", 64)); },
         juce::String::repeatedString ("x", 64)},
        {"one byte over", [&] { file.replaceWithText (juce::String::repeatedString ("x", 65)); }, std::nullopt},
        {"not UTF-8", [&] { file.replaceWithData ("caf\xe9", 4); }, std::nullopt},
        {"missing", [] {}, std::nullopt},
        {"folder", [&] { file.createDirectory(); }, std::nullopt},
        {"FIFO", [&] { ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); }, std::nullopt},
        {"link to /dev/zero", [&] { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, false)); },
         std::nullopt},
        {"link to text",
         [&]
         {
             dir.file ("target").replaceWithText ("dentro");
             ASSERT_TRUE (dir.file ("target").createSymbolicLink (file, false));
         },
         juce::String ("dentro")},
    };
    for (const auto& c : cases)
    {
        // Clears what the previous row left, be it a file, folder, FIFO or link. Without this
        // mkfifo would fail on an existing path and the "missing" row would find a file.
        file.deleteRecursively();
        c.make();
        EXPECT_EQ (sx::readSmallTextFile (file, 64), c.text) << c.what;
    }
}

} // namespace
