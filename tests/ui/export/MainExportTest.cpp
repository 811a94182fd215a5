/*
 * Drives exports through startExport() and checks what the user sees: the status text, the button
 * and progress bar, the written files, the revealed file and the failure alert. ExportFixture
 * points the export at a temporary folder, turns on WAV alone and swaps in a RecordingShell, so
 * that reveals can be compared afterwards. A typical test adds tracks, calls refresh(), starts the
 * export and pumps messages through waitForExport(), because the end of an export shows up while
 * messages are handled.
 */
#include "support/AudioFixtures.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

namespace
{

using sxtest::MainFixture;

using sxtest::RecordingShell;

// A press and release in the middle of the component, as the mouse would deliver them.
void click (juce::MouseListener& listener, juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // Press and release share one position and the drag flag is false, so this reads as one plain
    // click inside the component.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                              0.0f, &component, &component, now, centre, now, 1, false);
    listener.mouseUp (e);
}

// Gives null both when nothing is modal and when the modal component is no AlertWindow, so tests
// can expect nullptr for "no alert".
juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

struct ExportFixture : MainFixture
{
    ExportFixture()
    {
        access.settings().exportDir = out.getFullPathName();
        access.settings().wav = true;
        access.settings().mp3 = false;
        access.settings().flac = false;
    }

    // Writes a real audio file and adds it as a track. The export is named after the title, not
    // the source: a.wav with title Uno becomes "Uno (Master).wav". Through the returned reference
    // a test can clear marked or readOk before it calls refresh().
    sx::Track& addWav (const juce::String& name, const juce::String& title)
    {
        juce::WavAudioFormat wav;
        const auto file = sources.file (name);
        EXPECT_TRUE (sxtest::writeSignalFile (wav, file, 44100.0, 2, 16, 4410));
        auto& track = addTrack (file.getFullPathName(), true);
        track.data.sheet.fields[sx::Title] = title;
        return track;
    }

    void refresh()
    {
        main.applySearchFilter();
        main.refreshList();
    }

    bool waitForExport()
    {
        return sxtest::pumpUntil ([this] { return !access.exporting(); });
    }

    sxtest::TempDir sources;
    // Built from sources, so it must stay declared after it.
    juce::File out = sources.file ("Masters");
    RecordingShell shell;
    // Refers to shell and is declared after it, so the replacement ends before shell is destroyed.
    sx::DesktopShell::ScopedReplacement useShell{shell};
};

TEST (MainExport, RefusesToStartWithoutTracksOrFormats)
{
    ExportFixture m;
    m.main.startExport();
    EXPECT_EQ (m.access.statusText(), juce::String ("Primero agrega tus masters"));

    m.addWav ("a.wav", "Luz");
    m.refresh();
    m.access.settings().wav = false;
    m.main.startExport();
    EXPECT_EQ (m.access.statusText(), juce::String ("Elige al menos un formato: WAV, MP3 o FLAC"));
    EXPECT_FALSE (m.access.exporting());
    EXPECT_TRUE (m.access.exportButton().isVisible());
}

// Of the four tracks two are exported: Tres is unmarked and Cuatro unreadable, which leaves Uno
// and Dos.
TEST (MainExport, ExportsShowsProgressAndRevealsTheLastFile)
{
    ExportFixture m;
    m.addWav ("a.wav", "Uno");
    m.addWav ("b.wav", "Dos");
    m.addWav ("c.wav", "Tres").data.marked = false;   // not a target
    m.addWav ("d.wav", "Cuatro").data.readOk = false; // left out without a word
    m.refresh();
    m.access.searchBox().setText ("Dos", false); // marked tracks the search hides are exported too
    // setText was told to send no change message, so the filter has to be run by hand.
    m.main.applySearchFilter();

    m.main.startExport();
    EXPECT_TRUE (m.access.exporting());
    EXPECT_FALSE (m.access.exportButton().isVisible());
    EXPECT_TRUE (m.access.exportProgressBar().isVisible());
    ASSERT_TRUE (m.waitForExport());

    EXPECT_EQ (m.access.exportProgress(), 1.0);
    EXPECT_TRUE (m.access.exportButton().isVisible());
    EXPECT_FALSE (m.access.exportProgressBar().isVisible());
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("2 archivo(s) exportados en Masters ✓"));
    EXPECT_TRUE (m.out.getChildFile ("Uno (Master).wav").existsAsFile());
    EXPECT_FALSE (m.out.getChildFile ("Tres (Master).wav").exists());
    EXPECT_FALSE (m.out.getChildFile ("Cuatro (Master).wav").exists());
    EXPECT_EQ (m.shell.revealed, juce::Array<juce::File>{m.out.getChildFile ("Dos (Master).wav")});
    EXPECT_EQ (openAlert(), nullptr);
}

TEST (MainExport, OnlyUnreadableTracksEndSilently)
{
    ExportFixture m;
    m.addWav ("a.wav", "Uno").data.readOk = false;
    m.refresh();
    // Emptied first, so that any text written by the export would show up below.
    m.access.statusText() = {};
    m.main.startExport();
    ASSERT_TRUE (m.waitForExport());
    EXPECT_TRUE (m.access.statusText().isEmpty());
    EXPECT_TRUE (m.shell.revealed.isEmpty());
    EXPECT_EQ (openAlert(), nullptr);
}

TEST (MainExport, AClickOnTheBarCancels)
{
    ExportFixture m;
    m.addWav ("a.wav", "Uno");
    m.refresh();
    m.access.exportProgressBar().setBounds (0, 0, 200, 40);

    // Clicks while no export runs do nothing.
    click (m.access.exportProgressClicks(), m.access.exportProgressBar());
    EXPECT_FALSE (m.access.cancelExport());

    // Hold the worker so the export waits in the queue, its bar at 0, while the bar is clicked.
    juce::WaitableEvent release;
    m.access.worker().addJob ([&release] { release.wait (5000); });
    m.main.startExport();
    EXPECT_EQ (m.access.exportProgress(), 0.0);
    click (m.access.exportProgressClicks(), m.access.exportProgressBar());
    EXPECT_TRUE (m.access.cancelExport());
    // Must come before the wait below; otherwise the held worker would first sit out its 5000 ms.
    release.signal();

    ASSERT_TRUE (m.waitForExport());
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("Exportación cancelada"));
    EXPECT_FALSE (m.out.getChildFile ("Uno (Master).wav").exists());
    EXPECT_TRUE (m.shell.revealed.isEmpty());

    // The next export clears the request and runs.
    m.main.startExport();
    ASSERT_TRUE (m.waitForExport());
    EXPECT_TRUE (m.out.getChildFile ("Uno (Master).wav").existsAsFile());
}

TEST (MainExport, FailuresAreListedInOneAlertBesideTheCount)
{
    ExportFixture m;
    m.addWav ("a.wav", "Uno");
    // readOk is left alone here, so the export tries this track and reports its failure, whereas a
    // track with readOk false is skipped silently.
    auto& broken = m.addTrack (m.sources.file ("roto.flac").getFullPathName(), true);
    m.sources.file ("roto.flac").replaceWithText ("no es audio");
    broken.data.sheet.fields[sx::Title] = "Roto";
    m.refresh();

    m.main.startExport();
    ASSERT_TRUE (m.waitForExport());
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("1 archivo(s) exportados en Masters ✓"));
    EXPECT_EQ (m.shell.revealed.size(), 1);
    ASSERT_TRUE (sxtest::pumpUntil ([] { return openAlert() != nullptr; }));
    EXPECT_EQ (openAlert()->getName(), juce::String ("Algunos archivos no se exportaron"));
    openAlert()->exitModalState (0);
    // The alert goes away through the message loop; pumping until nothing is modal keeps it from
    // reaching into the next test.
    sxtest::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; });
}

} // namespace
