/*
 * Fills a temporary folder with ordinary, hidden and "~" names, a subfolder, a symbolic link to it
 * and a name that is not UTF-8, then checks which list of sx::listFolder holds each.
 */
#include "platform/FolderEntries.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{

juce::String names (const juce::Array<juce::File>& files)
{
    juce::StringArray list;
    for (const auto& f : files)
        list.add (f.getFileName());
    // Sorted with case counting, so the expected text does not hang on the order the folder is
    // read in.
    list.sort (false);
    return list.joinIntoString ("|");
}

TEST (FolderEntries, NamesThatAreNotTextAreSetApartAndTheRestStayInTheirFolder)
{
    sxtest::TempDir dir;
    for (const char* name : {"a.wav", "~Intro.wav", ".hidden.wav"})
        juce::File (dir.get().getFullPathName() + "/" + name).replaceWithText ("x"); // getChildFile reads "~" as home
    dir.file ("sub").createDirectory();
    ASSERT_TRUE (dir.file ("sub").createSymbolicLink (dir.file ("link-to-sub"), false));
    // 0xe9 on its own is not valid UTF-8, so the file is made with open() from raw bytes, not
    // through a juce::String.
    const auto latin1 = dir.get().getFullPathName().toStdString() + "/Caf\xe9.wav";
    const int fd = ::open (latin1.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE (fd, 0);
    ::close (fd);

    const auto entries = sx::listFolder (dir.get());
    EXPECT_EQ (names (entries.others), ".hidden.wav|a.wav|~Intro.wav");
    EXPECT_EQ (names (entries.folders), "link-to-sub|sub");
    for (const auto& f : entries.others)
        EXPECT_EQ (f.getParentDirectory(), dir.get()) << f.getFullPathName(); // "~" is no home folder here
    EXPECT_EQ (entries.unreadable,
               juce::StringArray (dir.get().getFullPathName() + juce::String::fromUTF8 ("/Caf\xef\xbf\xbd.wav")));

    EXPECT_TRUE (sx::listFolder (dir.file ("missing")).others.isEmpty());
}

} // namespace
