/*
 * Runs an export from the main view: startExport copies the settings and tracks into a request, a
 * worker job writes the files through exportJob, and progress and outcome return to the view as
 * posted calls. The exporting flag goes up before the job is queued and comes down in
 * onExportResult, so a second run cannot start in between. cancelExport is shared with the worker
 * while it runs.
 */
#include "ui/main/Main.h"

#include "platform/DesktopShell.h"
#include "sheet/ExportTrack.h"
#include "ui/export/ExportJob.h"
#include "ui/jobs/PostResult.h"

namespace sx::ui
{

void Main::startExport()
{
    if (exporting)
    {
        cancelExport = true; // the job sees it at its next block and starts no further file
        return;
    }

    const auto targets = getTargetTracks();
    if (targets.empty())
    {
        showStatus ("Primero agrega tus masters");
        return;
    }

    ExportRequest request;
    if (settings.wav)
        request.formats.push_back (ExportWav);
    if (settings.mp3)
        request.formats.push_back (ExportMp3);
    if (settings.flac)
        request.formats.push_back (ExportFlac);
    if (request.formats.empty())
    {
        showStatus ("Elige al menos un formato: WAV, MP3 o FLAC");
        return;
    }

    for (const auto* track : targets)
        if (track->data.readOk)
            request.tracks.push_back (track->data);
    // Goes over the whole list, not just the targets, so the file of an unselected or unreadable
    // track is protected from being overwritten too.
    for (const auto& track : tracks)
        request.listedSources.add (track->data.path);
    request.folder = juce::File (settings.exportDir);
    request.pattern = settings.pattern;

    exporting = true;
    // Must be cleared before the job is queued: a flag left set by a cancelled run would end the
    // new one before its first file.
    cancelExport = false;
    exportProgress = 0.0;
    exportButton.setVisible (false);
    exportProgressBar.setTextToDisplay (juce::String::fromUTF8 ("Exportando…  (clic para cancelar)"));
    exportProgressBar.setVisible (true);

    // The job owns its request, but formats and cancel point at members of the view, which must
    // outlive it.
    worker.addJob (
        [safe = juce::Component::SafePointer<Main> (this), request = std::move (request), formats = &formatManager,
         cancel = &cancelExport]
        {
            auto outcome = exportJob (*formats, request, *cancel,
                                      [safe] (double done)
                                      { postResult (safe, [done] (Main& main) { main.onExportProgress (done); }); });
            postResult (safe, [outcome = std::move (outcome)] (Main& main) { main.onExportResult (outcome); });
        });
}

void Main::onExportProgress (double done)
{
    exportProgress = done; // the timer repaints the bar while exporting
}

void Main::onExportResult (const ExportOutcome& outcome)
{
    exporting = false;
    exportProgressBar.setVisible (false);
    exportButton.setVisible (true);

    if (outcome.cancelled)
    {
        showStatus (juce::String::fromUTF8 ("Exportación cancelada"));
        return;
    }

    if (!outcome.failures.isEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                "Algunos archivos no se exportaron",
                                                outcome.failures.joinIntoString ("\n"), "OK", this);

    if (outcome.exported > 0)
    {
        showStatus (exportedStatusText (outcome.exported, outcome.folder));
        const juce::File last (outcome.lastFile);
        if (last.existsAsFile())
            DesktopShell::get().revealFile (last);
    }
}

} // namespace sx::ui
