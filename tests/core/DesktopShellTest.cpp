#include "platform/DesktopShell.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{

// Puts a stand-in xdg-open first on PATH for the object's lifetime. It records one line per call: its process id
// and its first argument.
class FakeOpener final
{
public:
    FakeOpener()
        : previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        const auto bin = dir.file ("bin");
        bin.createDirectory();
        const auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s %s\\n' \"$$\" \"$1\" >> '" + record.getFullPathName() + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }
    ~FakeOpener() { setenv ("PATH", previousPath.toRawUTF8(), 1); }

    // The lines of the first `count` calls, waiting for them to be written.
    juce::StringArray calls (int count) const
    {
        juce::StringArray lines;
        for (int i = 0; i < 1000; ++i)
        {
            lines = juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
            lines.removeEmptyStrings();
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return lines;
    }

    sxtest::TempDir dir;

private:
    juce::File record = dir.file ("abiertos.txt");
    juce::String previousPath;
};

// Until the process is reaped its /proc entry stays, as a zombie.
bool reapedSoon (const juce::String& pid)
{
    const auto entry = juce::File ("/proc/" + pid);
    for (int i = 0; i < 1000 && entry.exists(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return !entry.exists();
}

TEST (DesktopShell, HandsEachPathToTheOpenerAsItIsAndLeavesNoZombie)
{
    FakeOpener opener;
    // Every character a shell would act on: the opener must get the name, never run any of it.
    const auto folder = opener.dir.file ("Masters $(touch x) `id` \"a\" 'b'; c & d | e > f");
    const auto document = folder.getChildFile (juce::String::fromUTF8 ("Guía *.pdf"));
    ASSERT_TRUE (document.create());
    document.setExecutePermission (true); // opened, never run

    // Each opener runs on its own, so the next call waits for the previous one's line: under load the
    // records could otherwise be written out of order.
    auto& shell = sx::DesktopShell::get();
    EXPECT_TRUE (shell.openFolder (folder));
    opener.calls (1);
    EXPECT_TRUE (shell.openDocument (document));
    opener.calls (2);
    shell.revealFile (document);
    opener.calls (3);
    EXPECT_TRUE (shell.openUrl (juce::URL ("https://example.org/guia?a=1&b=2")));

    const auto calls = opener.calls (4);
    ASSERT_EQ (calls.size(), 4) << calls.joinIntoString ("\n");
    const juce::String expected[] = {folder.getFullPathName(), document.getFullPathName(), folder.getFullPathName(),
                                     "https://example.org/guia?a=1&b=2"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (calls[i].fromFirstOccurrenceOf (" ", false, false), expected[i]);
        EXPECT_TRUE (reapedSoon (calls[i].upToFirstOccurrenceOf (" ", false, false))) << calls[i];
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (DesktopShell, SaysWhenNothingCouldStart)
{
    FakeOpener opener;
    auto& shell = sx::DesktopShell::get();
    EXPECT_FALSE (shell.openFolder (opener.dir.file ("no-esta")));
    EXPECT_FALSE (shell.openDocument (opener.dir.file ("no-esta.pdf")));

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", opener.dir.get().getFullPathName().toRawUTF8(), 1); // no opener installed
    EXPECT_FALSE (shell.openFolder (opener.dir.get()));
    setenv ("PATH", path.toRawUTF8(), 1);
    EXPECT_TRUE (opener.calls (0).isEmpty());
}

} // namespace
