/*
 * Wraps a main view and hands its members to tests through short accessors. The auto& return types
 * give the member itself, so what a test writes through one changes the view directly. Access to
 * the track list also makes the view recount its tracks first, while the other accessors have no
 * side effect. Besides these, two calls are forwarded to the view, and an earlier tag sheet can be
 * rebuilt from the undo stack without undoing anything.
 */
#pragma once

#include "ui/jobs/AnalysisJob.h"
#include "ui/main/Main.h"

namespace sx::ui
{

// Reaches the main view's members from tests: MainTestAccess (main).tracks() and so on.
struct MainTestAccess
{
    explicit MainTestAccess (Main& view)
        : main (view)
    {
    }

    // Whoever reaches the list this way may change any track behind the view's back: it compares them all again.
    auto& tracks()
    {
        // The recount is called before the reference is returned, so it precedes whatever the
        // caller then changes. A reference kept from an earlier call brings no new recount; call
        // tracks() again for each round of changes.
        main.recountAllTracks();
        return main.tracks;
    }
    auto& visibleTracks() { return main.visibleTracks; }
    // Being a reference, it lets a caller take an id and advance the counter in one step, as
    // nextTrackId()++ does, so the view's own later tracks do not get the same id.
    auto& nextTrackId() { return main.nextTrackId; }
    auto& look() { return main.look; }
    auto& settings() { return main.settings; }
    auto& templates() { return main.templates; }
    auto& formatManager() { return main.formatManager; }
    auto& worker() { return main.worker; }
    auto& undoStack() { return main.undoStack; }
    auto& table() { return main.table; }
    auto& dropHint() { return main.dropHint; }
    auto& tooltipWindow() { return main.tooltipWindow; }
    auto& openFolderButton() { return main.openFolderButton; }
    auto& addButton() { return main.addButton; }
    auto& saveButton() { return main.saveButton; }
    auto& undoButton() { return main.undoButton; }
    auto& analyseButton() { return main.analyseButton; }
    auto& renameButton() { return main.renameButton; }
    auto& fromNameButton() { return main.fromNameButton; }
    auto& templatesButton() { return main.templatesButton; }
    auto& menuButton() { return main.menuButton; }
    auto& searchBox() { return main.searchBox; }
    auto& player() { return main.player; }
    auto& inspectorViewport() { return main.inspectorViewport; }
    auto& inspectorContent() { return main.inspectorContent; }
    auto& coverView() { return main.coverView; }
    auto& chooseCoverButton() { return main.chooseCoverButton; }
    auto& cropButton() { return main.cropButton; }
    auto& coverSizeButton() { return main.coverSizeButton; }
    auto& removeCoverButton() { return main.removeCoverButton; }
    auto& fieldRows() { return main.fieldRows; }
    auto& coverSize() { return main.coverSize; }
    auto& wavToggle() { return main.wavToggle; }
    auto& mp3Toggle() { return main.mp3Toggle; }
    auto& flacToggle() { return main.flacToggle; }
    auto& patternEditor() { return main.patternEditor; }
    auto& folderEditor() { return main.folderEditor; }
    auto& tokensButton() { return main.tokensButton; }
    auto& folderButton() { return main.folderButton; }
    auto& exportButton() { return main.exportButton; }
    auto& exportProgress() { return main.exportProgress; }
    auto& exportProgressBar() { return main.exportProgressBar; }
    auto& exportProgressClicks() { return main.exportProgressClicks; }
    auto& exporting() { return main.exporting; }
    auto& cancelExport() { return main.cancelExport; }
    auto& fileDragOver() { return main.fileDragOver; }
    auto& fillingInspector() { return main.fillingInspector; }
    auto& statusText() { return main.statusText; }
    auto& statusExpiry() { return main.statusExpiry; }
    auto& cellEditor() { return main.cellEditor; }
    auto& fileChooser() { return main.fileChooser; }
    auto& logoImage() { return main.logoImage; }
    auto& iconImage() { return main.iconImage; }
    auto& pendingAnalyses() { return main.pendingAnalyses; }
    auto& saving() { return main.saving; }
    auto& inspTitles() { return main.inspTitles; }
    auto& selectAllCheck() { return main.selectAllCheck; }
    auto& coverPictures() { return main.coverPictures; }
    auto& coverDecodesUnderWay() { return main.coverDecodesUnderWay; }

    void stopTimer() { main.stopTimer(); }
    // Calls the view's result handler directly, so a test can deliver an outcome of its choosing
    // without running an analysis.
    void analysisResult (int trackId, const AnalysisOutcome& outcome) { main.onAnalysisResult (trackId, outcome); }

    // A track's sheet as undo step `step` stands for it: each part as the oldest step from there on keeps it, or as
    // it is now when none does.
    TagSheet sheetInUndoStep (size_t step, const Track& track) const
    {
        // A copy: the steps below write into it, and the track keeps its present sheet.
        auto sheet = track.data.sheet;
        // Goes from the newest step back to `step`, so where several steps keep the same part the
        // oldest writes last and wins. With three steps and step = 1, entries 2 and 1 are
        // restored; with step = 3 none is, and the present sheet comes back. The lookup returns
        // null for other ids, which keeps their parts out of this copy.
        for (auto i = main.undoStack.size(); i-- > step;)
            main.undoStack[i].restore ([&] (int id) { return id == track.id ? &sheet : nullptr; });
        return sheet;
    }

    // Not owned: the view must outlive this object.
    Main& main;
};

} // namespace sx::ui
