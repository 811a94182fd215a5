#include "platform/FileNameLimit.h"
#include "support/LongNames.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{

int bytesOf (const juce::String& text)
{
    return (int)text.getNumBytesAsUTF8();
}

TEST (FileNameLimit, HiddenSiblingsOfNamesNearTheLimitFitAndStayApart)
{
    sxtest::TempDir dir;
    ASSERT_EQ (sx::maxFileNameBytes (dir.get()), 255); // the figures below are those of Linux's file systems

    for (const bool accented : {false, true})
        for (int bytes = 250; bytes <= 255; ++bytes)
        {
            const auto name = sxtest::textOfBytes (bytes - 4, accented) + ".wav";
            SCOPED_TRACE (juce::String (bytes) + (accented ? " bytes with accents" : " bytes"));
            const auto file = dir.file (name);
            ASSERT_TRUE (file.create());
            EXPECT_TRUE (sx::fileNameFits (file));

            const auto sibling = sx::hiddenSiblingFor (file, ".sondrix");
            const auto siblingName = sibling.getFileName();
            EXPECT_LE (bytesOf (siblingName), 255);
            EXPECT_TRUE (siblingName.startsWith ("." + name.substring (0, 100)));
            EXPECT_TRUE (siblingName.endsWith (".sondrix.wav"));
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (siblingName.toRawUTF8(), 1000));
            // The file system takes it (JUCE's replaceWithText would go through a longer temporary name).
            ASSERT_TRUE (sibling.appendText ("temporal")) << siblingName;
            EXPECT_EQ (sibling.loadFileAsString(), "temporal");

            // A name with the same beginning gets a sibling of its own.
            const auto other = dir.file (name.dropLastCharacters (5) + "b.wav");
            EXPECT_NE (sx::hiddenSiblingFor (other, ".sondrix"), sibling);
            EXPECT_EQ (sx::hiddenSiblingFor (file, ".sondrix"), sibling); // and the same file the same one
        }

    // Short of the limit the form is plain; a name one byte too long does not fit.
    const auto file = dir.file (sxtest::textOfBytes (246 - 4, true) + ".wav");
    EXPECT_EQ (sx::hiddenSiblingFor (file, ".sondrix").getFileName(),
               "." + file.getFileNameWithoutExtension() + ".sondrix.wav");
    EXPECT_FALSE (sx::fileNameFits (dir.file (sxtest::textOfBytes (252, true) + ".wav")));
}

} // namespace
