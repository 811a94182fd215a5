/*
 * Checks how command-line text becomes a list of files, how a later launch rewrites its paths for
 * the running copy, and how raw arguments are sorted into text and non-text. The fixture makes two
 * files and a folder in a temporary folder, which serves as the working folder for relative names.
 * The last test needs no files, as it passes argument arrays straight to the sorting function.
 */
#include "app/LaunchArguments.h"
#include "app/SondrixApp.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{

class CommandLine : public testing::Test
{
protected:
    CommandLine()
    {
        // The blank in this name is what tells quoted from unquoted splitting in the tests below.
        dir.file ("a b.wav").create();
        dir.file ("c.wav").create();
        dir.file ("Album").createDirectory();
    }

    juce::StringArray paths (const juce::String& commandLine) const
    {
        juce::StringArray result;
        for (const auto& file : SondrixApp::filesFromCommandLine (commandLine, dir.get()))
            result.add (file.getFullPathName());
        return result;
    }

    juce::String at (const juce::String& name) const { return dir.file (name).getFullPathName(); }

    sxtest::TempDir dir;
};

TEST_F (CommandLine, SplitsOnBlanksTabsAndLineBreaksAndKeepsQuotedBlanks)
{
    // Order and duplicates are kept, so naming c.wav twice gives it twice, while names that do not
    // exist are dropped without stopping the rest.
    const struct
    {
        juce::String commandLine;
        juce::StringArray expected;
    } cases[] = {
        {"\"a b.wav\" c.wav", {at ("a b.wav"), at ("c.wav")}},
        {"c.wav\t\"a b.wav\"\r\nAlbum", {at ("c.wav"), at ("a b.wav"), at ("Album")}},
        {"  c.wav   c.wav ", {at ("c.wav"), at ("c.wav")}},
        {"a b.wav", {}}, // unquoted, the blank splits it into two names that do not exist
        {"missing.wav c.wav", {at ("c.wav")}},
        {"\"\" c.wav", {at ("c.wav")}}, // an empty token is no path (not the working folder)
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (paths (c.commandLine), c.expected) << c.commandLine;
}

TEST_F (CommandLine, TakesAbsolutePathsAsTheyAre)
{
    sxtest::TempDir elsewhere;
    const auto file = elsewhere.file ("x y.flac");
    file.create();
    EXPECT_EQ (paths (file.getFullPathName().quoted()), juce::StringArray (file.getFullPathName()));
}

TEST_F (CommandLine, ForwardsPathsMadeAbsoluteAgainstTheSendersFolder)
{
    // Forwarding does not ask whether a path exists: nothing.wav is sent as well, and the
    // receiver's own parsing drops it further down.
    const auto forwarded = SondrixApp::absoluteCommandLine ("\"a b.wav\" Album nothing.wav", dir.get());
    EXPECT_EQ (forwarded, at ("a b.wav").quoted() + " " + at ("Album").quoted() + " " + at ("nothing.wav").quoted());

    // The receiver, in another working folder, finds the same existing paths.
    sxtest::TempDir receiverFolder;
    juce::StringArray received;
    for (const auto& f : SondrixApp::filesFromCommandLine (forwarded, receiverFolder.get()))
        received.add (f.getFullPathName());
    EXPECT_EQ (received, juce::StringArray (at ("a b.wav"), at ("Album")));
}

TEST (LaunchArguments, OnlyTextReachesJuceAndTheRestIsKeptForTheUser)
{
    // The bytes e9 and 8a cannot stand alone in UTF-8, so those two arguments are not text; c3 ba
    // is a valid pair and passes.
    const char* argv[] = {"/opt/sondrix/SONDRIX", "/music/Caf\xe9.wav", "/music/ok.wav", "\x8a", "m\xc3\xbasica"};
    const auto sorted = sortLaunchArguments ((int)std::size (argv), argv, "/home/ana");
    ASSERT_EQ (sorted.usable.size(), 4u);
    EXPECT_STREQ (sorted.usable[0], argv[0]);
    EXPECT_STREQ (sorted.usable[1], "/music/ok.wav");
    EXPECT_STREQ (sorted.usable[2], "m\xc3\xbasica");
    // The usable list ends in a null pointer, as argv does, so three arguments give a size of
    // four.
    EXPECT_EQ (sorted.usable[3], nullptr);
    EXPECT_EQ (sorted.unreadable, juce::StringArray (juce::String::fromUTF8 ("/music/Caf\xef\xbf\xbd.wav"),
                                                     juce::String::fromUTF8 ("\xef\xbf\xbd")));

    // In a folder whose name is not text (or that is not known), only absolute paths can be opened.
    const char* inOldFolder[] = {"SONDRIX", "tema.wav", "/music/ok.wav"};
    for (const char* folder : {"/archivo/\xc9xitos", static_cast<const char*> (nullptr)})
    {
        // tema.wav is valid text itself, but it needs the folder to become a path, so it is
        // reported as unreadable. The three usable entries are the program, the absolute path and
        // the closing null.
        const auto there = sortLaunchArguments (3, inOldFolder, folder);
        ASSERT_EQ (there.usable.size(), 3u);
        EXPECT_STREQ (there.usable[1], "/music/ok.wav");
        ASSERT_EQ (there.unreadable.size(), 1);
        EXPECT_TRUE (there.unreadable[0].endsWith ("/tema.wav"));
    }

    // The program's own path is JUCE's too.
    const char* oddProgram[] = {"/opt/\xe9/SONDRIX"};
    // The folder part is not text, so the program's path shrinks to its file name.
    EXPECT_STREQ (sortLaunchArguments (1, oddProgram, "/").usable[0], "SONDRIX");
}

} // namespace
