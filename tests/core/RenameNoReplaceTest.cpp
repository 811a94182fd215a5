/*
 * Runs the same checks on two ways of renaming a file that must fail rather than replace an
 * existing name. The function under test is the test parameter, reached through the fixture's
 * rename(), and the outcome tells a taken name, an overlong name and other failures apart. After a
 * refusal, the source must still be there with its content.
 */
#include "platform/RenameNoReplace.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using sx::RenameOutcome;

using RenameFunction = RenameOutcome (*) (const juce::File&, const juce::File&);

// Both the renameat2 path and the hard-link fallback must keep every existing name intact.
class RenameNoReplace : public testing::TestWithParam<RenameFunction>
{
protected:
    RenameOutcome rename (const juce::File& from, const juce::File& to) { return GetParam() (from, to); }
    // GoogleTest builds a new fixture for each test, so no test sees files left by another.
    sxtest::TempDir dir;
};

TEST_P (RenameNoReplace, MovesAFileToAFreeName)
{
    const auto from = dir.file ("01 viejo.wav"), to = dir.file ("01 nuevo.wav");
    ASSERT_TRUE (from.replaceWithText ("audio"));
    EXPECT_EQ (rename (from, to), RenameOutcome::renamed);
    EXPECT_FALSE (from.exists());
    EXPECT_EQ (to.loadFileAsString(), "audio");
}

TEST_P (RenameNoReplace, NeverReplacesWhatHoldsTheNewName)
{
    // The names "appeared" after any check a caller made: only the rename itself can protect them.
    const auto from = dir.file ("a.wav"), file = dir.file ("b.wav"), folder = dir.file ("c.wav"),
               link = dir.file ("d.wav");
    ASSERT_TRUE (from.replaceWithText ("mine"));
    ASSERT_TRUE (file.replaceWithText ("theirs"));
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::symlink ("nowhere.wav", link.getFullPathName().toRawUTF8()), 0); // dangling: exists() is false

    // One source serves all three targets because a refused rename leaves it in place. The
    // dangling link matters most: a check with exists() would call its name free.
    for (const auto& target : {file, folder, link})
    {
        EXPECT_EQ (rename (from, target), RenameOutcome::targetExists) << target.getFileName();
        EXPECT_EQ (from.loadFileAsString(), "mine");
    }
    EXPECT_EQ (file.loadFileAsString(), "theirs");
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (link.isSymbolicLink());
}

TEST_P (RenameNoReplace, AMissingSourceFailsWithoutCreatingAnything)
{
    const auto to = dir.file ("nuevo.wav");
    EXPECT_EQ (rename (dir.file ("no-esta.wav"), to), RenameOutcome::failed);
    EXPECT_FALSE (to.exists());
}

TEST_P (RenameNoReplace, ANameTooLongForTheFileSystemIsSaidSo)
{
    // 252 letters plus ".wav" make 256 bytes, one more than the 255 that common Linux file systems
    // allow in a name.
    const auto from = dir.file ("a.wav"), to = dir.file (juce::String::repeatedString ("n", 252) + ".wav");
    ASSERT_TRUE (from.replaceWithText ("audio"));
    EXPECT_EQ (rename (from, to), RenameOutcome::nameTooLong);
    EXPECT_EQ (from.loadFileAsString(), "audio");
}

INSTANTIATE_TEST_SUITE_P (BothWays, RenameNoReplace,
                          testing::Values (&sx::renameWithoutReplacing, &sx::renameByHardLink));

} // namespace
