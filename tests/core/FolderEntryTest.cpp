#include "platform/FolderEntry.h"

#include <gtest/gtest.h>

namespace
{

// Names that JUCE's getChildFile would read as paths: a home folder, another user's home, a way up.
TEST (FolderEntry, ANameIsOneEntryOfItsFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"~Intro.wav", "/m/a/~Intro.wav"},
        {"~", "/m/a/~"},
        {"~root", "/m/a/~root"},
        {"..", "/m/a/.."},
        {".", "/m/a/."},
        {".Song.part.wav", "/m/a/.Song.part.wav"},
        {"Canción.flac", "/m/a/Canción.flac"},
    };
    for (const auto& [name, path] : cases)
    {
        const auto entry = sx::entryOfFolder (juce::File ("/m/a"), juce::String::fromUTF8 (name));
        EXPECT_EQ (entry.getFullPathName(), juce::String::fromUTF8 (path)) << name;
        EXPECT_EQ (sx::siblingNamed (juce::File ("/m/a/Song.wav"), juce::String::fromUTF8 (name)), entry) << name;
    }
    EXPECT_EQ (sx::entryOfFolder (juce::File ("/"), "~x").getFullPathName(), "/~x");
}

} // namespace
