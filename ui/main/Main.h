#pragma once

#include "sheet/Settings.h"
#include "ui/insp/CoverDecoder.h"
#include "ui/insp/InspRules.h"
#include "ui/jobs/Worker.h"
#include "ui/look/Look.h"
#include "ui/main/MainView.h"
#include "ui/main/UndoSnapshot.h"
#include "ui/tracks/DropHint.h"
#include "ui/tracks/Track.h"
#include "ui/tracks/TrackSearch.h"
#include "ui/tracks/TrackTally.h"
#include "ui/widgets/Btn.h"
#include "ui/widgets/Check.h"
#include "ui/widgets/ClickForwarder.h"
#include "ui/widgets/CoverView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sx
{
struct SaveItem;
}

namespace sx::ui
{

struct AddingRun;
struct AnalysisOutcome;
struct ExportOutcome;
struct SaveOutcome;
class FieldRow;
class InspTitles;
class PatternDialog;
class Player;

// The one component that fills the window: toolbar, search box, track table, preview player, inspector and export
// panel. Its behaviour is spread over Main*.cpp by concern; this file's construction and destruction live in
// Main.cpp. It is the table's model, and the window finds it as a file drop target by dynamic_cast, which sees
// public bases only; its timer and key listener are its own business.
class Main final : public MainView,
                   public juce::TableListBoxModel,
                   public juce::FileDragAndDropTarget,
                   private juce::Timer,
                   private juce::KeyListener
{
public:
    Main();
    ~Main() override;

    // juce::Component (MainLayout.cpp)
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void paintDropHint (juce::Graphics& g);

    // MainView
    bool hasUnsavedChanges() const override;
    void saveAll (std::function<void (bool)> onDone) override;     // MainSave.cpp
    void addFiles (const juce::Array<juce::File>& files) override; // MainAdding.cpp
    juce::String queryText() override;
    void selectRow (int row) override;
    void setCoverFromFile (const juce::File& file) override;
    void setField (int field, const juce::String& value) override;
    void waitUntilIdle() override;
    void runCommand (int command) override;

    // juce::TableListBoxModel (MainTable.cpp)
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    juce::String getCellTooltip (int row, int columnId) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void listWasScrolled() override; // keeps the in-cell editor over its row

    // In-cell editor of the table (MainTable.cpp). The callbacks name the editor that fired them.
    void editCell (int row, int columnId);
    void commitCellEdit (juce::TextEditor* editor, int trackId, int field);
    void cancelCellEdit (juce::TextEditor* editor);
    void closeCellEditorLater (juce::TextEditor* editor, bool thenRefresh);
    juce::Rectangle<int> cellEditorBounds (int row, int columnId); // in Main's coordinates

    // juce::FileDragAndDropTarget (MainAdding.cpp)
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // juce::Timer and juce::KeyListener (MainTimerAndKeys.cpp)
    void timerCallback() override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void refreshButtons();
    // After an editor closed: the view takes the keys that would otherwise reach no component, so every shortcut
    // works at once. Focus that went to another component stays there.
    void takeFocusLeftByEditor();

    // Which tracks a command acts on, undo, field and cover edits, status line, list refresh (MainEditing.cpp)
    Track* findTrack (int id); // in the whole list; null once the track is gone
    Track* getCurrentTrack();
    std::vector<Track*> getMarkedTracks();
    std::vector<Track*> getTargetTracks();
    void pushUndo();
    void undo();
    void applyField (int field, const juce::String& value);
    void setCover (const CoverArt& cover);
    void refreshHeaderAndFooter();
    // Shows the menu at the target; the chosen item goes to the handler unless the view is gone by then.
    void showMenuFor (juce::PopupMenu menu, juce::Component* target, void (Main::*handler) (int));
    void showStatus (const juce::String& text);
    void clearStatus(); // the footer falls back to its own line at once
    void refreshList();
    void refreshSelectAllCheck(); // ticked while every track of the list is marked

    // The counts, the index by id and the undo steps follow the tracks one change at a time
    // (MainTrackCounts.cpp). Whatever changes a track's sheets, mark or path says so here afterwards.
    void trackChanged (Track& track);
    // Every track may have changed without a word: the next read compares them all again.
    void recountAllTracks() { allTracksStale = true; }

    // Decoded covers (MainCoverPictures.cpp). The list's thumbnails of added files are decoded in the background;
    // what a command or the inspector shows at once is decoded at once, unless that decode is already under way.
    const DecodedCover* coverPictureNow (const CoverBytes& bytes, bool needPreview); // null: none yet, or no bytes
    void decodeThumbnailLater (Track& track);
    void onCoverDecoded (const CoverBytes& bytes, const DecodedCover& decoded);
    bool isCoverDecodeUnderWay (const CoverBytes& bytes) const;
    CoverDecoder::Deliver postingCoverDecodes(); // hands each result to onCoverDecoded while the view exists

    // Search and marks (MainTracks.cpp; toggleMarkAll in Main.cpp)
    void applySearchFilter();
    void filterKeepingSelection (int selectedTrackId); // selects that track's row again when it stays visible

    // Track menu and removal (MainTracks.cpp). Deferred answers find their tracks by id.
    juce::PopupMenu buildTrackMenu (const Track& track);
    void showTrackMenu (Track& track);
    void handleTrackMenu (int trackId, int result);
    void removeTracks (std::vector<int> ids);
    void removeTracksNow (std::vector<int> ids);
    void toggleMarkAll();

    // Inspector (MainInsp.cpp; row edits, numbering and the genre menu in MainFieldEditing.cpp)
    void refreshInspector();
    void refreshInspectorHeader();
    void refreshPlayerCaption (const std::vector<Track*>& edited); // when the player holds one of them
    ShownCover shownTargetCover (Track* current);                  // the cover the inspector shows for the targets
    void numberTracks();
    void onFieldEdited (FieldRow& row);
    void onApplyToAllChanged (FieldRow& row);
    void showGenreMenu (FieldRow& row);
    void handleGenreMenu (int itemId);

    // Adding files (MainAdding.cpp)
    void chooseFilesToAdd();
    void chooseFolderToAdd();
    void addNextSlice(); // reads the next files of the first waiting call of addFiles
    void addNextSliceLater();

    // Analysis (MainAnalysis.cpp)
    void analyseTargets();
    void queueAnalysis (Track& track);

    // addFiles, with the names already found not to be text (from a drop) reported with those it finds.
    void addItems (const juce::Array<juce::File>& items, juce::StringArray unreadable);
    // Credit templates and the application menu (MainTemplates.cpp, MainAppMenu.cpp)
    void showTemplatesMenu();
    juce::PopupMenu makeTemplatesMenu();
    void handleTemplatesMenu (int itemId); // 0 when the menu was dismissed
    void saveTemplateFromDialog (int result, juce::AlertWindow& dialog, const TagSheet& sheet);
    // Writes the list to its file. note gets what the footer should say about that file when it was not as usual:
    // a damaged one set aside (true), or one that could be neither read nor set aside, so nothing was written (false).
    bool storeTemplates (juce::String& note);
    void showAppMenu();
    void handleAppMenu (int itemId);

    // Cover art (MainCover.cpp)
    void applyCoverFile (const juce::File& file);
    void chooseCoverImage();
    void cropCoverToSquare();
    void showCoverSizeMenu();
    void resizeCover (int itemId); // an item of the size menu; 0 when it was dismissed
    void removeCover();

    // Export panel and export (MainExportPanel.cpp, MainExport.cpp)
    void onExportFormatsChanged();
    void onExportPatternChanged();
    void showNameTokenMenu();
    void chooseExportFolder();
    void insertNameToken (int id);
    void onExportFolderChosen (const juce::File& folder);
    void startExport();

    // Rename and tags-from-name dialog (MainDialog.cpp)
    void openRenameDialog();
    void openTagsFromNameDialog();
    void showPatternDialog (std::unique_ptr<PatternDialog> dialog, const juce::String& title);

private:
    friend class FieldRow;
    friend class InspTitles;
    friend class PatternDialog;
    friend struct MainTestAccess; // tests/support/MainTestAccess.h
    friend std::unique_ptr<MainView> createMainView();

    // Job results, run on the message thread (MainSave.cpp, MainAnalysis.cpp, MainExport.cpp)
    void onAnalysisResult (int trackId, const AnalysisOutcome& outcome);
    void onExportProgress (double done);
    void onExportResult (const ExportOutcome& outcome);
    void onSaveResult (const SaveOutcome& outcome, const std::vector<SaveItem>& sent,
                       const std::function<void (bool)>& onDone);

    // MainTrackCounts.cpp
    void syncTracks(); // brings the counts up to date after recountAllTracks; cheap when nothing is stale
    void recount (Track& track, bool recordUndo, bool stillCounted);
    int newestUndoGeneration() const { return undoStack.empty() ? 0 : undoStack.back().generation; }
    void forgetTrack (const Track& track); // before it leaves the list
    bool hasSearchedTextChanged (const Track& track) const;

    std::vector<std::unique_ptr<Track>> tracks; // in the order they were added
    std::vector<Track*> visibleTracks;          // the table's rows: tracks the search lets through
    int nextTrackId = 1;
    Look look;
    Settings settings;
    std::vector<CreditTemplate> templates;
    juce::AudioFormatManager formatManager;
    // After everything a job reads and before every component: destroying it waits for the running job.
    Worker worker;
    std::deque<UndoSnapshot> undoStack; // oldest first; a step leaves the front without moving the others
    int undoGenerations = 0;            // snapshots taken so far
    TrackTally tally;
    TrackSearch search;
    std::unordered_map<int, Track*> trackIndex; // every listed track by id
    std::vector<int> thumbnailsToCheck;         // tracks whose cover may have changed since the last list refresh
    bool allTracksStale = false;
    std::deque<std::unique_ptr<AddingRun>> addingRuns; // calls of addFiles being read, the first one now
    juce::TableListBox table{"lista", this};
    DropHint dropHint; // over the table's empty part (MainLayout.cpp)
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    Btn openFolderButton{"Abrir carpeta", [this] { chooseFolderToAdd(); }, false};
    Btn addButton{"+  Agregar", [this] { chooseFilesToAdd(); }, false};
    Btn saveButton{"Guardar todo", [this] { saveAll ({}); }, true};
    Btn undoButton{juce::String::fromUTF8 ("↶"), [this] { undo(); }, false};
    Btn analyseButton{juce::String::fromUTF8 ("⟳  Analizar"), [this] { analyseTargets(); }, false};
    Btn renameButton{"Aa  Renombrar", [this] { openRenameDialog(); }, false};
    Btn fromNameButton{juce::String::fromUTF8 ("⇢  Desde nombre"), [this] { openTagsFromNameDialog(); }, false};
    Btn templatesButton{juce::String::fromUTF8 ("Plantillas  ▾"), [this] { showTemplatesMenu(); }, false};
    Btn menuButton{juce::String::fromUTF8 ("⚙"), [this] { showAppMenu(); }, false};
    juce::TextEditor searchBox;

    std::unique_ptr<Player> player;

    juce::Viewport inspectorViewport;
    juce::Component inspectorContent;
    CoverView coverView;
    Btn chooseCoverButton{juce::String::fromUTF8 ("Elegir imagen…"), [this] { chooseCoverImage(); }, false};
    Btn cropButton{"Recortar a cuadrado", [this] { cropCoverToSquare(); }, false};
    Btn coverSizeButton{juce::String::fromUTF8 ("Tamaño: 3000 × 3000  ▾"), [this] { showCoverSizeMenu(); }, false};
    Btn removeCoverButton{juce::String::fromUTF8 ("✕  Quitar"), [this] { removeCover(); }, false};
    std::vector<std::unique_ptr<FieldRow>> fieldRows;
    int coverSize = 3000;
    CoverDecodeCache coverPictures{472};          // previews at the inspector's width, thumbnails, sizes
    std::vector<CoverBytes> coverDecodesUnderWay; // requested from the decoder, not back yet
    CoverDecoder coverDecoder{coverPictures.getPreviewWidth(), postingCoverDecodes()};

    Btn wavToggle{"WAV", {}, false};
    Btn mp3Toggle{"MP3 320", {}, false};
    Btn flacToggle{"FLAC", {}, false};
    juce::TextEditor patternEditor;
    juce::TextEditor folderEditor;
    Btn tokensButton{"{ }", [this] { showNameTokenMenu(); }, false};
    Btn folderButton{juce::String::fromUTF8 ("…"), [this] { chooseExportFolder(); }, false};
    Btn exportButton{juce::String::fromUTF8 ("⇣  EXPORTAR"), [this] { startExport(); }, true};
    double exportProgress = 0.0;
    juce::ProgressBar exportProgressBar{exportProgress};
    ClickForwarder exportProgressClicks{exportProgressBar, [this]
                                        {
                                            if (exporting)
                                                cancelExport = true;
                                        }};
    bool exporting = false;
    std::atomic<bool> cancelExport{false}; // read by the export job on the worker

    bool fileDragOver = false;
    bool fillingInspector = false; // edits are ignored while the inspector fills its editors
    int shownTrackId = 0;          // the track the player and the inspector were last filled from; 0 for none
    juce::String statusText;
    juce::uint32 statusExpiry = 0; // millisecond counter value; 0 = no status shown
    std::unique_ptr<juce::TextEditor> cellEditor;
    // The cell the open editor edits.
    int cellEditorTrackId = 0, cellEditorColumn = 0;
    std::unique_ptr<juce::FileChooser> fileChooser; // the one open chooser
    juce::Image logoImage;
    juce::Image iconImage;
    int pendingAnalyses = 0;
    bool saving = false;
    std::unique_ptr<InspTitles> inspTitles; // set by createMainView
    Check selectAllCheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Main)
};

} // namespace sx::ui
