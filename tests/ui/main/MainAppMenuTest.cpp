/*
 * Runs the application menu by command number and checks what reaches the desktop. Command 1 opens
 * the export folder, 2 the guide or the web site, 3 the about box, while 0 and 4 do nothing. A
 * recording shell stands in for the real one, so requests end up in lists that the tests count.
 */
#include "platform/LameLibrary.h"
#include "sheet/Mp3Encoder.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "support/RecordingShell.h"
#include "ui/main/AboutText.h"

#include <gtest/gtest.h>

namespace
{

using sxtest::MainFixture;

// Null both when nothing is modal and when the modal component is not an alert.
juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// This is a real path next to the test binary, so a test that creates the guide must delete it
// again.
juce::File guideBesideTheProgram()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("Guia_SONDRIX.pdf");
}

struct MenuFixture : MainFixture
{
    sxtest::RecordingShell shell;
    // Must stay below shell: members are destroyed in reverse order, so the replacement ends
    // before the shell it refers to.
    sx::DesktopShell::ScopedReplacement useShell{shell};
};

TEST (MainAppMenu, AboutTextNamesTheLibrariesAsLoaded)
{
    const auto library = sx::lameLibraryFileName();
    EXPECT_TRUE (library.startsWith ("libmp3lame.so")) << library;
    EXPECT_EQ (sx::ui::aboutText(), "SONDRIX 1.0.0\n\nUsa TagLib (licencia MPL 1.1 / LGPL 2.1, taglib.org)\ny " +
                                        sx::lameVersionText() + " (licencia LGPL, lame.sourceforge.io) como " +
                                        library + " aparte.\n\nwww.harrowdene.example");
    EXPECT_TRUE (sx::lameVersionText().startsWith ("LAME 3."));

    MenuFixture m;
    m.main.handleAppMenu (3);
    ASSERT_NE (openAlert(), nullptr);
    EXPECT_EQ (openAlert()->getName(), juce::String ("SONDRIX"));
    openAlert()->exitModalState (0);
    // The alert must have left the modal stack before the test ends, or a later check for no open
    // alert could find it.
    sxtest::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; });
}

TEST (MainAppMenu, OpensTheExportFolderMakingItAgainWhenDeleted)
{
    sxtest::TempDir dir;
    MenuFixture m;
    const auto folder = dir.file ("ya no").getChildFile ("Masters");
    m.access.settings().exportDir = folder.getFullPathName();
    m.main.handleAppMenu (1);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (m.shell.folders, juce::Array<juce::File>{folder});

    // One that cannot be made is still handed over, and shows nothing.
    dir.file ("archivo").replaceWithText ("x");
    // The parent is a plain file, so creating the directory has to fail.
    m.access.settings().exportDir = dir.file ("archivo").getChildFile ("Masters").getFullPathName();
    m.main.handleAppMenu (1);
    EXPECT_EQ (m.shell.folders.size(), 2);
}

TEST (MainAppMenu, TheGuideBesideTheProgramOrElseTheWebSite)
{
    MenuFixture m;
    const auto guide = guideBesideTheProgram();
    guide.deleteRecursively(); // a leftover of an interrupted run

    m.main.handleAppMenu (2);
    EXPECT_EQ (m.shell.urls, juce::StringArray (sx::ui::makerWebSite));

    ASSERT_TRUE (guide.createDirectory()); // a folder of that name is no guide
    m.main.handleAppMenu (2);
    guide.deleteRecursively();
    EXPECT_EQ (m.shell.urls.size(), 2);
    EXPECT_TRUE (m.shell.documents.isEmpty());

    ASSERT_TRUE (guide.replaceWithText ("%PDF-1.4"));
    m.main.handleAppMenu (2);
    // Deleted before the checks, so a failed expectation leaves no guide behind.
    guide.deleteFile();
    EXPECT_EQ (m.shell.documents, juce::Array<juce::File>{guide});
    EXPECT_EQ (m.shell.urls.size(), 2);

    // A dismissed menu does nothing.
    m.main.handleAppMenu (0);
    m.main.handleAppMenu (4);
    // Two web site visits and one document from the steps above; the two commands added nothing.
    EXPECT_EQ (m.shell.urls.size() + m.shell.documents.size() + m.shell.folders.size(), 3);
    EXPECT_EQ (openAlert(), nullptr);
}

} // namespace
