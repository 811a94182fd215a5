/*
 * Drives the export settings through the main view and checks that a change reaches the controls,
 * the settings in memory and the JSON file alike. Toggle clicks and editor changes arrive as
 * messages, so those tests call settle() before they read a result, while a chosen folder is
 * checked straight after the call. To show that something saves nothing, a test starts with no
 * settings file, or deletes it, and expects it to stay absent.
 */
#include "sheet/Settings.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

using sxtest::MainFixture;

juce::File settingsFile()
{
    return sx::getDataFolder().getChildFile ("ajustes.json");
}

juce::var savedSettings()
{
    // The file is read afresh on each call. A missing or unparsable file gives a void var, whose
    // getProperty returns the caller's default, so tests pass a default that differs from the
    // value they expect.
    return juce::JSON::parse (settingsFile().loadFileAsString());
}

// The editor reports changes asynchronously, as typing does.
void settle()
{
    sxtest::pumpFor (30);
}

TEST (MainExportPanel, BuildingThePanelSavesNothing)
{
    MainFixture m;
    settle();
    // Building the panel fills its controls from the settings, which must not count as an edit by
    // the user.
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_TRUE (m.access.folderEditor().isReadOnly());
}

TEST (MainExportPanel, FormatTogglesAreSavedAtOnce)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav"}, true);
    for (auto* toggle : {&m.access.wavToggle(), &m.access.mp3Toggle()})
        toggle->triggerClick();
    // triggerClick only posts a message, so neither toggle has changed until the messages are
    // pumped.
    settle();
    EXPECT_FALSE (m.access.settings().wav);
    EXPECT_FALSE (m.access.settings().mp3);
    // FLAC was never clicked: it starts off, so two clicks are enough to leave no format chosen.
    EXPECT_FALSE (m.access.settings().flac);
    EXPECT_EQ (savedSettings().getProperty ("wav", true), juce::var (false));
    EXPECT_EQ (savedSettings().getProperty ("mp3", true), juce::var (false));

    m.main.startExport(); // all three off is allowed; exporting is not
    EXPECT_EQ (m.access.statusText(), juce::String ("Elige al menos un formato: WAV, MP3 o FLAC"));

    m.access.flacToggle().triggerClick();
    settle();
    EXPECT_EQ (savedSettings().getProperty ("flac", false), juce::var (true));
}

TEST (MainExportPanel, TokensAndPresetsEditThePatternAndSaveIt)
{
    MainFixture m;
    auto& editor = m.access.patternEditor();
    editor.setText ("{artista} - X", false);
    // "{artista}" takes positions 0 to 8 and " - " takes 9 to 11, so the X is the range 12 to 13.
    // The inserted token must replace that selection.
    editor.setHighlightedRegion ({12, 13}); // the "X"
    m.main.insertNameToken (7);
    settle();
    EXPECT_EQ (editor.getText(), juce::String ("{artista} - {bpm}"));
    EXPECT_EQ (m.access.settings().pattern, juce::String ("{artista} - {bpm}"));
    EXPECT_EQ (savedSettings().getProperty ("pattern", {}).toString(), juce::String ("{artista} - {bpm}"));

    // Unlike a token, a preset replaces the whole pattern, whatever the caret or selection.
    m.main.insertNameToken (52);
    settle();
    const juce::String preset ("{artista} - {titulo} (feat. {feat}) [{bpm} {tono}]");
    EXPECT_EQ (editor.getText(), preset);
    EXPECT_EQ (savedSettings().getProperty ("pattern", {}).toString(), preset);

    // A dismissed menu, or an id of no item, changes nothing.
    settingsFile().deleteFile();
    // With the file deleted first, even saving the same pattern again would show up.
    for (int id : {0, 10, 49, 53})
        m.main.insertNameToken (id);
    settle();
    EXPECT_EQ (editor.getText(), preset);
    EXPECT_FALSE (settingsFile().exists());

    // Whatever the user types is kept as it is, blanks and all.
    editor.setText (" {n} ", true);
    settle();
    EXPECT_EQ (savedSettings().getProperty ("pattern", {}).toString(), juce::String (" {n} "));
}

TEST (MainExportPanel, OnlyAnExistingChosenFolderBecomesTheExportFolder)
{
    sxtest::TempDir dir;
    MainFixture m;
    const auto before = m.access.settings().exportDir;

    m.main.chooseExportFolder();
    EXPECT_NE (m.access.fileChooser(), nullptr);
    // The dialog itself is not needed further: the cases below hand their results straight to
    // onExportFolderChosen.
    m.access.fileChooser().reset();

    m.main.onExportFolderChosen ({});
    m.main.onExportFolderChosen (dir.file ("no-existe"));
    dir.file ("archivo.txt").replaceWithText ("x");
    m.main.onExportFolderChosen (dir.file ("archivo.txt"));
    // A folder from an old archive, as JUCE's own browser hands it over: its name unchecked.
    const auto latin1 = dir.get().getFullPathName().toStdString() + "/Canci\xf3n";
    // The byte f3 is an accented o in Latin-1, but in UTF-8 it opens a four-byte sequence that the
    // n cannot continue. The folder does exist, so only its name can be the reason for refusing
    // it.
    ASSERT_EQ (mkdir (latin1.c_str(), 0755), 0);
    m.main.onExportFolderChosen (juce::File (juce::String::fromUTF8 (latin1.data(), (int)latin1.size())));
    EXPECT_EQ (m.access.statusText(),
               juce::String::fromUTF8 ("Esa carpeta no se puede usar: su nombre no es texto UTF-8 válido"));
    EXPECT_EQ (m.access.settings().exportDir, before);
    // An empty choice, a missing folder, a plain file and an unreadable name have all been refused
    // by now, without a save.
    EXPECT_FALSE (settingsFile().exists());

    m.main.onExportFolderChosen (dir.get());
    EXPECT_EQ (m.access.settings().exportDir, dir.get().getFullPathName());
    EXPECT_EQ (m.access.folderEditor().getText(), dir.get().getFullPathName());
    EXPECT_EQ (savedSettings().getProperty ("exportDir", {}).toString(), dir.get().getFullPathName());
}

} // namespace
