/*
 * Builds the main view, takes it down again and answers the simpler MainView calls. The
 * constructor first prepares what the widgets depend on (look, audio formats, settings, credit
 * templates), then wires the widgets to Main's handlers, and ends with the first layout, the first
 * list refresh and the timer. The destructor stops the timer, the player and the worker while the
 * members they use still exist. The remaining methods mostly pass a request to the handlers the
 * buttons use, so both routes share the same track list, undo steps and counts.
 */
#include "ui/main/Main.h"

#include "platform/PlatformAudioFormats.h"

#include "SondrixData.h"
#include "ui/insp/FieldRow.h"
#include "ui/insp/InspTitles.h"
#include "ui/look/Palette.h"
#include "ui/look/TextEditorStyle.h"
#include "ui/main/MainLayout.h"
#include "ui/player/Player.h"
#include "ui/tracks/AddingRun.h"
#include "ui/tracks/TrackCells.h"

namespace sx::ui
{

namespace
{
    struct Column
    {
        // UTF-8 bytes, to be read with String::fromUTF8: juce::String's plain char constructor
        // expects ASCII and would garble "TÍTULO".
        const char* caption;
        int width, minimum, maximum;
        bool resizable;
    };

    // Column markColumn + i is columns[i].
    constexpr Column columns[] = {
        {"", 40, 40, 40, false},         {"#", 40, 40, 40, false},
        {"ART", 58, 58, 58, false},      {"TÍTULO / ARCHIVO", 300, 140, 900, true},
        {"ARTISTA", 170, 80, 500, true}, {"ÁLBUM", 150, 70, 500, true},
        {"AÑO", 62, 46, 90, false},      {"BPM", 62, 46, 90, false},
        {"TONO", 78, 56, 110, false},    {"LUFS", 66, 50, 100, false},
        {"FORMATO", 86, 64, 110, false}, {"ESTADO", 120, 96, 160, false},
    };
    // Ids follow the array index, so entry 3, "TÍTULO / ARCHIVO", becomes column markColumn + 3.
    // This check catches a missing or extra entry but not two entries in the wrong order.
    static_assert (std::size (columns) == columnCount);

    constexpr int inspectorRowCount = 16; // Title to InitialKey; Comment has no row
} // namespace

Main::Main()
{
    setLookAndFeel (&look);
    // Popup menus and alerts without an associated component take JUCE's default look, not ours.
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    formatManager.registerBasicFormats();
    registerPlatformAudioFormats (formatManager);
    // Loaded before the widgets are filled, because the export toggles, the name pattern and the
    // folder box take their first values from it.
    settings.load();
    loadCreditTemplates (templates);
    logoImage =
        juce::ImageCache::getFromMemory (SondrixData::harrowdene_logo_png, SondrixData::harrowdene_logo_pngSize);
    iconImage = juce::ImageCache::getFromMemory (SondrixData::sondrix_icon_png, SondrixData::sondrix_icon_pngSize);

    for (auto* button : {&openFolderButton, &addButton, &saveButton, &undoButton, &analyseButton, &renameButton,
                         &fromNameButton, &templatesButton, &menuButton})
        addAndMakeVisible (*button);
    menuButton.getProperties().set ("fs", 16.0);
    saveButton.setTooltip ("Ctrl + S");
    undoButton.setTooltip ("Deshacer  (Ctrl + Z)");
    undoButton.getProperties().set ("fs", 16.0);
    addButton.setTooltip ("Agregar archivos  (Ctrl + O)");
    analyseButton.setTooltip ("Analizar: vuelve a medir BPM, tonalidad, LUFS y true peak de los temas seleccionados");
    renameButton.setTooltip (juce::String::fromUTF8 ("Renombrar: cambia el nombre de los archivos con un patrón"));
    fromNameButton.setTooltip ("Tags desde el nombre: llena la ficha leyendo el nombre del archivo");
    templatesButton.setTooltip (juce::String::fromUTF8 ("Tus créditos guardados (productor, estudio, ℗...)"));

    styleTextEditor (searchBox, 12.5f);
    searchBox.setTextToShowWhenEmpty (juce::String::fromUTF8 ("⌕  Buscar en la lista…"), palette::faintText);
    searchBox.onTextChange = [this] { applySearchFilter(); };
    addAndMakeVisible (searchBox);

    table.setRowHeight (MainLayout::tableRowHeight);
    table.setColour (juce::ListBox::backgroundColourId, palette::listBackground);
    table.setOutlineThickness (0);
    // One selected row at most: getCurrentTrack reads just the first selected row. Commands on
    // several tracks go by the marks instead.
    table.setMultipleSelectionEnabled (false);
    auto& header = table.getHeader();
    for (int i = 0; i < (int)std::size (columns); ++i)
    {
        const auto& c = columns[i];
        header.addColumn (juce::String::fromUTF8 (c.caption), markColumn + i, c.width, c.minimum, c.maximum,
                          c.resizable ? juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                                      : juce::TableHeaderComponent::visible);
    }
    // Fits the columns to the table's width within their limits: the first column, with 40 as both
    // minimum and maximum, keeps its size, while the title column starts at 300 and may end
    // anywhere from 140 to 900.
    header.setStretchToFitActive (true);
    table.setHeaderHeight (MainLayout::tableHeaderHeight);
    addAndMakeVisible (table);
    // A listener on the table sees a key before the table's own key handling does; the one on Main
    // itself gets keys that other children leave unused. The destructor removes both.
    table.addKeyListener (this);
    addKeyListener (this);

    addAndMakeVisible (selectAllCheck);
    selectAllCheck.setTooltip ("Seleccionar todos / ninguno  (Ctrl + A)");
    selectAllCheck.onChange = [this] { toggleMarkAll(); };

    player = std::make_unique<Player> (formatManager);
    player->onNoOutputDevice = [this] { showStatus ("No hay salida de audio"); };
    addAndMakeVisible (*player);

    // The false keeps ownership here: inspectorContent is a member, so the viewport must not
    // delete it.
    inspectorViewport.setViewedComponent (&inspectorContent, false);
    // A click on the panel's empty space must not hand the focus to its first button (Return would press it).
    inspectorContent.setMouseClickGrabsKeyboardFocus (false);
    inspectorViewport.setScrollBarsShown (true, false);
    inspectorViewport.setScrollBarThickness (8);
    addAndMakeVisible (inspectorViewport);

    inspectorContent.addAndMakeVisible (coverView);
    coverView.onImageDropped = [this] (const juce::File& file) { applyCoverFile (file); };
    coverView.onClick = [this] { chooseCoverImage(); };
    for (auto* button : {&chooseCoverButton, &cropButton, &coverSizeButton, &removeCoverButton})
        inspectorContent.addAndMakeVisible (*button);
    removeCoverButton.getProperties().set ("danger", true);
    for (int field = 0; field < inspectorRowCount; ++field)
    {
        // The row's position in fieldRows equals its field number, 0 to 15.
        fieldRows.push_back (std::make_unique<FieldRow> (field, *this));
        inspectorContent.addAndMakeVisible (*fieldRows.back());
    }

    for (auto* toggle : {&wavToggle, &mp3Toggle, &flacToggle})
    {
        toggle->getProperties().set ("chip", true);
        // The button flips its state before onClick runs, so the handler finds the new state.
        toggle->setClickingTogglesState (true);
        addAndMakeVisible (*toggle);
        toggle->onClick = [this] { onExportFormatsChanged(); };
    }
    // Without notification, since a click message would run onExportFormatsChanged while the
    // toggles are still being filled, when some do not yet show their setting.
    wavToggle.setToggleState (settings.wav, juce::dontSendNotification);
    mp3Toggle.setToggleState (settings.mp3, juce::dontSendNotification);
    flacToggle.setToggleState (settings.flac, juce::dontSendNotification);
    wavToggle.setTooltip (juce::String::fromUTF8 ("WAV con ficha doble (INFO + ID3): calidad máxima"));
    mp3Toggle.setTooltip ("MP3 a 320 kbps con portada: el que se ve perfecto en el celular");
    flacToggle.setTooltip (juce::String::fromUTF8 ("FLAC: calidad máxima, pesa la mitad que el WAV"));

    styleTextEditor (patternEditor, 12.5f);
    patternEditor.setText (settings.pattern, false);
    patternEditor.onTextChange = [this] { onExportPatternChanged(); };
    styleTextEditor (folderEditor, 12.5f);
    folderEditor.setReadOnly (true);
    folderEditor.setCaretVisible (false);
    // The default stays out of "ajustes.json" until some setting is saved.
    if (settings.exportDir.isEmpty())
        settings.exportDir = getDataFolder().getParentDirectory().getChildFile ("Masters").getFullPathName();
    // Not empty by now: without a saved folder it is "Masters" beside the data folder, so a data
    // folder at D:/Music/Data gives D:/Music/Masters.
    folderEditor.setText (settings.exportDir, false);
    folderEditor.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    tokensButton.setTooltip ("Datos que puedes poner en el nombre");
    // The list type is spelled out because the pointers have different types, from which auto
    // could deduce none.
    for (auto* c : std::initializer_list<juce::Component*>{&patternEditor, &folderEditor, &tokensButton, &folderButton,
                                                           &exportButton})
        addAndMakeVisible (c);
    exportButton.getProperties().set ("fs", 14.0);
    exportButton.getProperties().set ("track", 2.0);
    addChildComponent (exportProgressBar); // shown while an export runs

    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 600);
    setWantsKeyboardFocus (true);
    // A change of size calls resized() at once, so this waits until the player and the field rows,
    // which are held by pointer, have been created.
    setSize (1600, 1000);
    applySearchFilter();
    refreshList();
    startTimer (250);
}

Main::~Main()
{
    stopTimer();
    cancelExport = true; // a running export stops at its next check and starts no further file
    table.removeKeyListener (this);
    removeKeyListener (this);
    player = nullptr; // releases the audio device and the loaded file before anything else goes
    // A running export reads cancelExport, declared after the worker: stop the worker while that flag still exists.
    worker.stop();
    // The look is a member and is destroyed before the Component base, which must not keep
    // pointing to it.
    setLookAndFeel (nullptr);
    // Reset only while the default is still this look, so that a default set by someone else since
    // then stays.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &look)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    // The members go in reverse order: the worker after every component, before the data its jobs read.
}

bool Main::hasUnsavedChanges() const
{
    // The tally is right only while nothing is stale. This method is const and cannot call
    // syncTracks, so after recountAllTracks it compares the tracks itself, up to the first unsaved
    // one.
    if (!allTracksStale)
        return tally.unsaved() > 0;
    for (const auto& track : tracks)
        if (track->data.hasUnsavedChanges())
            return true;
    return false;
}

juce::String Main::queryText()
{
    return {};
}

void Main::selectRow (int row)
{
    // Scrolls the row into view and drops the previous selection. The row counts visible tracks,
    // so an active search shifts the numbers.
    table.selectRow (row, false, true);
}

void Main::setCoverFromFile (const juce::File& file)
{
    applyCoverFile (file);
}

void Main::setField (int field, const juce::String& value)
{
    // Has to come before the edit, so that the change lands in the new undo step and not in the
    // previous one. applyField then picks the tracks: with the field's bit set in settings.allMask
    // the marked ones, or the selected one if none is marked; otherwise just the selected one.
    pushUndo();
    applyField (field, value);
    refreshList();
}

void Main::waitUntilIdle()
{
    // Gives up after 4000 sleeps of 5 ms, about 20 seconds, and returns just as it does when idle.
    // Sleeping runs no message loop, so on the message thread callbacks queued there are still
    // waiting afterwards.
    for (int poll = 0; poll < 4000 && !(worker.isIdle() && coverDecoder.isIdle()); ++poll)
        juce::Thread::sleep (5);
    juce::Thread::sleep (30);
}

void Main::runCommand (int command)
{
    switch (command)
    {
        case numberTracksCommand:
            numberTracks();
            break;
        case saveAllCommand:
            saveAll ({});
            break;
        case analyseTargetsCommand:
            analyseTargets();
            break;
        default:
            break;
    }
}

void Main::toggleMarkAll()
{
    // Hidden tracks too: the box stands for the whole list.
    for (auto& track : tracks)
    {
        track->data.marked = selectAllCheck.ticked;
        // Keeps the tally in step with the mark. refreshList sets the box again from that tally:
        // with 3 of 3 tracks marked it stays ticked, while in an empty list a fresh tick is
        // cleared.
        trackChanged (*track);
    }
    refreshList();
}

} // namespace sx::ui
