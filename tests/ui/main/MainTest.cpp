/*
 * Builds the real main view on a temporary home folder and checks its starting state, its toolbar,
 * table and inspector, and what happens to background work when it goes away. RealMain creates the
 * home before the view, and the tests then reach widgets, track list and worker through
 * MainTestAccess. Tests that need tracks push them straight into the list with addTrack. Two tests
 * queue jobs on the view's worker, and there the order of waiting, destroying and pumping messages
 * decides what is being tested.
 */
#include "support/MainTestAccess.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "ui/insp/FieldRow.h"
#include "ui/insp/InspTitles.h"
#include "ui/jobs/PostResult.h"
#include "ui/player/Player.h"

#include <gtest/gtest.h>

namespace
{

using sx::ui::MainTestAccess;

// Members are built in declaration order (home, view, main, access) and destroyed in reverse, so
// the folder exists before the view and outlasts it. The cast to a reference throws if
// createMainView() returns some other type, which ends the test before any check runs.
struct RealMain
{
    RealMain()
        : view (sx::ui::createMainView())
        , main (dynamic_cast<sx::ui::Main&> (*view))
        , access (main)
    {
    }

    sxtest::TempHome home; // first: the view reads its settings from here
    std::unique_ptr<sx::ui::MainView> view;
    // Refers into the object that view owns, so it is valid only as long as view holds it.
    sx::ui::Main& main;
    MainTestAccess access;
};

// The folder where these tests expect ajustes.json. The relative path goes two levels down from
// the temporary documents folder, and nothing is created here, so a test that writes into it has
// to create it first.
juce::File dataFolder (const sxtest::TempHome& home)
{
    return home.documents().getChildFile ("HARROWDENE/SONDRIX");
}

TEST (Main, AFreshInstallationShowsTheDefaults)
{
    RealMain m;
    auto& a = m.access;
    EXPECT_EQ (m.main.getWidth(), 1600);
    EXPECT_EQ (m.main.getHeight(), 1000);
    // Compares addresses: the view must carry its own look and feel instead of falling back on the
    // default one.
    EXPECT_EQ (&m.main.getLookAndFeel(), &a.look());
    EXPECT_TRUE (a.wavToggle().getToggleState());
    EXPECT_TRUE (a.mp3Toggle().getToggleState());
    EXPECT_FALSE (a.flacToggle().getToggleState());
    EXPECT_EQ (a.patternEditor().getText(), "{n} - {artista} - {titulo} (Master)");
    EXPECT_EQ (a.folderEditor().getText(), m.home.documents().getChildFile ("HARROWDENE/Masters").getFullPathName());
    EXPECT_TRUE (a.folderEditor().isReadOnly());
    EXPECT_FALSE (dataFolder (m.home).getChildFile ("ajustes.json").exists()); // written only when a setting changes
    EXPECT_FALSE (m.main.hasUnsavedChanges());
    EXPECT_FALSE (a.selectAllCheck().ticked);
    EXPECT_FALSE (a.exportProgressBar().isVisible());
    // The bar is hidden but already attached, so its invisibility comes from the visibility flag
    // and not from a missing parent.
    EXPECT_EQ (a.exportProgressBar().getParentComponent(), &m.main);
    EXPECT_TRUE (a.worker().isThreadRunning());
    EXPECT_EQ (a.worker().getThreadName(), "SONDRIX worker");
    // The lookup gives null when no registered format handles the extension, so this proves that
    // the formats are registered by the time the view is built.
    EXPECT_NE (a.formatManager().findFormatForFileExtension (".flac"), nullptr);
    EXPECT_TRUE (a.logoImage().isValid());
    EXPECT_TRUE (a.iconImage().isValid());
    EXPECT_EQ (a.logoImage().getWidth(), 500);
    EXPECT_EQ (a.iconImage().getWidth(), 512);
}

// Builds the view by hand because RealMain would create home and view in one go, leaving no moment
// to write the settings file between them.
TEST (Main, StoredSettingsReachTheExportPanel)
{
    sxtest::TempHome home;
    // Without the folder the file could not be written and the checks below would only see the
    // defaults, so the test stops here on failure.
    ASSERT_TRUE (dataFolder (home).createDirectory());
    // The values differ from the defaults where it matters: wav is on by default and off here,
    // flac the other way round. A view that ignored the file would therefore fail. mp3 is on in
    // both cases and proves nothing, so it is not checked.
    dataFolder (home)
        .getChildFile ("ajustes.json")
        .replaceWithText (R"({"wav": false, "mp3": true, "flac": true, "pattern": "{titulo}", "exportDir": "/x/y"})");
    auto view = sx::ui::createMainView();
    MainTestAccess a (dynamic_cast<sx::ui::Main&> (*view));
    EXPECT_FALSE (a.wavToggle().getToggleState());
    EXPECT_TRUE (a.flacToggle().getToggleState());
    EXPECT_EQ (a.patternEditor().getText(), juce::String ("{titulo}"));
    EXPECT_EQ (a.folderEditor().getText(), juce::String ("/x/y"));
}

TEST (Main, ToolbarButtonsAndTheirHints)
{
    RealMain m;
    auto& a = m.access;
    // The row order is part of the test, since the loop below expects the child indexes to rise
    // from one row to the next. A new button has to be entered at the place where the view adds
    // it.
    const struct
    {
        juce::Button& button;
        const char* caption;
        const char* tooltip;
    } buttons[] = {
        {a.openFolderButton(), "Abrir carpeta", ""},
        {a.addButton(), "+  Agregar", "Agregar archivos  (Ctrl + O)"},
        {a.saveButton(), "Guardar todo", "Ctrl + S"},
        {a.undoButton(), "↶", "Deshacer  (Ctrl + Z)"},
        {a.analyseButton(), "⟳  Analizar",
         "Analizar: vuelve a medir BPM, tonalidad, LUFS y true peak de los temas seleccionados"},
        {a.renameButton(), "Aa  Renombrar", "Renombrar: cambia el nombre de los archivos con un patrón"},
        {a.fromNameButton(), "⇢  Desde nombre", "Tags desde el nombre: llena la ficha leyendo el nombre del archivo"},
        {a.templatesButton(), "Plantillas  ▾", "Tus créditos guardados (productor, estudio, ℗...)"},
        {a.menuButton(), "⚙", ""},
        {a.wavToggle(), "WAV", "WAV con ficha doble (INFO + ID3): calidad máxima"},
        {a.mp3Toggle(), "MP3 320", "MP3 a 320 kbps con portada: el que se ve perfecto en el celular"},
        {a.flacToggle(), "FLAC", "FLAC: calidad máxima, pesa la mitad que el WAV"},
        {a.tokensButton(), "{ }", "Datos que puedes poner en el nombre"},
        {a.exportButton(), "⇣  EXPORTAR", ""},
    };
    // Starts below the lowest child index, so that a first button at index 0 passes.
    int index = -1;
    for (const auto& b : buttons)
    {
        EXPECT_EQ (b.button.getButtonText(), juce::String::fromUTF8 (b.caption));
        EXPECT_EQ (b.button.getTooltip(), juce::String::fromUTF8 (b.tooltip)) << b.caption;
        EXPECT_TRUE (b.button.isVisible()) << b.caption;
        EXPECT_EQ (b.button.getParentComponent(), &m.main) << b.caption;
        // Toolbar buttons are children in member order.
        const int childIndex = m.main.getIndexOfChildComponent (&b.button);
        // The format toggles open a second group whose place relative to the toolbar is left open,
        // so the comparison starts afresh. Within a group, indexes 3, 4, 5 would pass, while 3, 5,
        // 4 would fail at the 4.
        if (&b.button == &a.wavToggle())
            index = -1;
        EXPECT_GT (childIndex, index) << b.caption;
        index = childIndex;
    }
    EXPECT_TRUE ((bool)a.saveButton().getProperties()["primary"]);
    EXPECT_TRUE ((bool)a.exportButton().getProperties()["primary"]);
    // A property that was not set reads as a void value and converts to false, so the button need
    // not store anything to pass.
    EXPECT_FALSE ((bool)a.addButton().getProperties()["primary"]);
    EXPECT_EQ ((double)a.menuButton().getProperties()["fs"], 16.0);
    EXPECT_EQ ((double)a.undoButton().getProperties()["fs"], 16.0);
    EXPECT_EQ ((double)a.exportButton().getProperties()["fs"], 14.0);
    EXPECT_EQ ((double)a.exportButton().getProperties()["track"], 2.0);
    for (auto* toggle : {&a.wavToggle(), &a.mp3Toggle(), &a.flacToggle()})
    {
        EXPECT_TRUE ((bool)toggle->getProperties()["chip"]);
        // Without this setting a click would fire the button but leave its on/off state as it was.
        EXPECT_TRUE (toggle->getClickingTogglesState());
    }
    EXPECT_EQ (a.searchBox().getTextToShowWhenEmpty(), juce::String::fromUTF8 ("⌕  Buscar en la lista…"));
    EXPECT_EQ (a.selectAllCheck().getTooltip(), "Seleccionar todos / ninguno  (Ctrl + A)");
}

TEST (Main, TableColumns)
{
    RealMain m;
    auto& table = m.access.table();
    auto& header = table.getHeader();
    EXPECT_EQ (table.getName(), "lista");
    // The view itself is the table's model. The table keeps only a plain pointer to it and does
    // not own it.
    EXPECT_EQ (table.getModel(), &m.main);
    EXPECT_EQ (table.getRowHeight(), 58);
    EXPECT_EQ (header.getHeight(), 36);
    EXPECT_TRUE (header.isStretchToFitActive());
    EXPECT_EQ (table.findColour (juce::ListBox::backgroundColourId), juce::Colour (0xff1a1a1f));
    // Captions in the order of the column ids. Ids start at 1 because a JUCE table header does not
    // accept 0, so id 4 belongs to captions[3], "TÍTULO / ARCHIVO".
    const char* captions[] = {"",    "#",    "ART",  "TÍTULO / ARCHIVO", "ARTISTA", "ÁLBUM", "AÑO",
                              "BPM", "TONO", "LUFS", "FORMATO",          "ESTADO"};
    // Counts visible columns only, so a hidden one fails here. The loop then ties each position to
    // its id: index 0 holds id 1, index 11 holds id 12.
    ASSERT_EQ (header.getNumColumns (true), 12);
    for (int id = 1; id <= 12; ++id)
    {
        EXPECT_EQ (header.getColumnIdOfIndex (id - 1, true), id);
        EXPECT_EQ (header.getColumnName (id), juce::String::fromUTF8 (captions[id - 1]));
    }
}

TEST (Main, InspectorContent)
{
    RealMain m;
    auto& a = m.access;
    auto& content = a.inspectorContent();
    EXPECT_EQ (a.inspectorViewport().getViewedComponent(), &content);
    EXPECT_EQ (a.inspectorViewport().getScrollBarThickness(), 8);

    // The headings lie under every widget of the inspector and let clicks through.
    ASSERT_NE (a.inspTitles(), nullptr);
    // Child 0 is at the back: siblings with higher indexes are painted over it and get the mouse
    // first.
    EXPECT_EQ (content.getIndexOfChildComponent (a.inspTitles().get()), 0);
    EXPECT_TRUE (a.inspTitles()->isVisible());
    // Both start as true so that the checks pass only if the call really sets them to false.
    bool self = true, children = true;
    a.inspTitles()->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    // Child indexes fix the stacking order of the inspector: headings 0, cover 1, remove button 5,
    // then the sixteen field rows from 6 to 21. Adding a widget in between shifts every row after
    // it.
    EXPECT_EQ (content.getIndexOfChildComponent (&a.coverView()), 1);
    EXPECT_EQ (content.getIndexOfChildComponent (&a.removeCoverButton()), 5);
    EXPECT_TRUE ((bool)a.removeCoverButton().getProperties()["danger"]);
    EXPECT_EQ (a.coverSizeButton().getButtonText(), juce::String::fromUTF8 ("Tamaño: 3000 × 3000  ▾"));
    ASSERT_EQ (a.fieldRows().size(), 16u);
    // A row's place in the list equals its field index, which is what lets code pick a row with a
    // field constant such as sx::Title.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (a.fieldRows()[(size_t)i]->fieldIndex, i);
        EXPECT_EQ (content.getIndexOfChildComponent (a.fieldRows()[(size_t)i].get()), 6 + i);
    }
    EXPECT_EQ (a.coverSize(), 3000);
    EXPECT_NE (a.player(), nullptr);
}

// Appends a track without any file behind it and takes the next id from the view's own counter, so
// ids stay distinct. The list owns the heap object, so the returned reference survives later
// additions. The visible list is not touched here.
sx::Track& addTrack (MainTestAccess& a, bool marked)
{
    auto track = std::make_unique<sx::Track>();
    track->id = a.nextTrackId()++;
    track->data.marked = marked;
    a.tracks().push_back (std::move (track));
    return *a.tracks().back();
}

TEST (Main, AnEditedTrackCountsAsUnsavedEvenWhenItsFileWasUnreadable)
{
    RealMain m;
    auto& track = addTrack (m.access, true);
    track.data.readOk = false;
    // A failed read alone is not a change; only the edited title below makes the track count as
    // unsaved.
    EXPECT_FALSE (m.main.hasUnsavedChanges());
    track.data.sheet.fields[sx::Title] = "Nuevo";
    EXPECT_TRUE (m.main.hasUnsavedChanges());
}

TEST (Main, TheSelectAllBoxMarksTracksTheSearchHides)
{
    RealMain m;
    auto& a = m.access;
    auto& first = addTrack (a, false);
    auto& second = addTrack (a, true);
    // Filled by hand in place of a real search. The entries are plain pointers to tracks that the
    // main list owns.
    a.visibleTracks() = {&second}; // the first is filtered out

    // Hands the box a single click directly, without a window. One of the two tracks is marked
    // beforehand, and the click must mark the rest instead of clearing the one that is set.
    a.selectAllCheck().mouseDown (juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        &a.selectAllCheck(), &a.selectAllCheck(), juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_TRUE (first.data.marked);
    EXPECT_TRUE (second.data.marked);
    // Setting the flag and calling the handler by hand covers both directions. Unticking must
    // clear the hidden track as well.
    a.selectAllCheck().ticked = true;
    a.selectAllCheck().onChange();
    a.selectAllCheck().ticked = false;
    a.selectAllCheck().onChange();
    EXPECT_FALSE (first.data.marked);
    EXPECT_FALSE (second.data.marked);
}

// The first job proves that a result gets through at all; without that, the silence after the
// second one would mean nothing. The jobs hold a SafePointer, which turns null when the view is
// deleted, and not a plain reference.
TEST (Main, ResultsReachTheViewOnlyWhileItExists)
{
    auto view = std::make_unique<RealMain>();
    auto& worker = view->access.worker();
    juce::Component::SafePointer<sx::ui::Main> weak (&view->main);

    int delivered = 0;
    bool completionCalled = false;
    worker.addJob ([weak, &delivered] { sx::ui::postResult (weak, [&delivered] (sx::ui::Main&) { ++delivered; }); });
    // Once the worker is idle the result has been posted, but it is counted only when the message
    // loop runs, hence the pumping that follows.
    view->main.waitUntilIdle();
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return delivered == 1; }));

    // Posted while the view lives, handled after it is gone: dropped whole.
    std::function<void (bool)> completion = [&] (bool) { completionCalled = true; };
    worker.addJob (
        [weak, &delivered, completion]
        {
            sx::ui::postResult (weak,
                                [&delivered, completion] (sx::ui::Main&)
                                {
                                    ++delivered;
                                    completion (true);
                                });
        });
    // The job has to finish first so that its result is already queued. No messages are pumped
    // between here and the destruction, otherwise the result would still find its view and
    // delivered would reach 2.
    view->main.waitUntilIdle();
    view = nullptr;
    // Nothing is expected to arrive, so there is no condition to wait for, only a fixed time in
    // which a wrong delivery could show up.
    sxtest::pumpFor (100);
    EXPECT_EQ (delivered, 1);
    EXPECT_FALSE (completionCalled);
}

// The job ends only when the cancel flag is set, so a destructor that did not set it would hang
// here or leave the job running. The job also reads that flag through a plain pointer into the
// view, so the view's memory must not go before the job has ended.
TEST (Main, DestroyingTheViewCancelsAnExportAndWaitsForIt)
{
    auto view = std::make_unique<RealMain>();
    auto& a = view->access;
    std::atomic<bool>* cancel = &a.cancelExport();
    std::atomic<bool> stopped{false};
    juce::WaitableEvent started;
    a.worker().addJob (
        [cancel, &stopped, &started]
        {
            started.signal();
            while (!cancel->load())
                juce::Thread::sleep (5);
            stopped = true;
        });
    // The job must be running before the view is destroyed. One still waiting in the queue might
    // never run, and stopped would stay false.
    ASSERT_TRUE (started.wait (5000));
    view = nullptr;
    EXPECT_TRUE (stopped);
}

TEST (Main, UnknownCommandsDoNothing)
{
    RealMain m;
    // None of these ids may leave a job in the worker's queue or an unsaved change behind.
    for (int command : {0, 4, -1, 99})
        m.main.runCommand (command);
    EXPECT_FALSE (m.main.hasUnsavedChanges());
    EXPECT_TRUE (m.access.worker().isIdle());
}

} // namespace
