/*
 * Turns a pattern and a list of tracks into preview rows, file renames or filled sheets. Preview
 * and plan build new names through the same function, so what the user sees is what is attempted.
 * Renaming has two stages: a plan made from the tracks, then its execution, which works on files
 * alone and leaves it to the caller to store the new paths.
 */
#include "ui/dialogs/PatternPlan.h"

#include "platform/FileNameLimit.h"
#include "platform/FolderEntry.h"
#include "platform/RenameNoReplace.h"
#include "sheet/NamingPatterns.h"

namespace sx::ui
{

namespace
{
    juce::File fileFor (const juce::String& path)
    {
        // Takes the path exactly as stored, without the checks and tidying of the usual File
        // constructor.
        return juce::File::createFileWithoutCheckingPath (path);
    }

    PreviewRow previewRow (bool renameMode, const juce::String& pattern, const TrackData& data)
    {
        PreviewRow row;
        row.oldName = fileNameOf (data.path);
        if (renameMode)
        {
            row.newText = renamedFileName (pattern, data.sheet, data.path);
            // Judges length only; a name already in use is not marked here and turns up when the
            // renames are carried out.
            row.fits = fileNameFits (siblingNamed (fileFor (data.path), row.newText));
            return row;
        }

        TagSheet copy; // the fields alone: the preview runs on every keystroke, the cover can be megabytes
        copy.fields = data.sheet.fields;
        // The values go into the copy, so previewing never edits the track's own sheet.
        row.fits = fillSheetFromName (pattern, fileStemOf (data.path), copy);
        row.newText = row.fits ? "#" + copy.fields[TrackNumber] + juce::String::fromUTF8 ("  ·  ") +
                                     copy.fields[Artist] + juce::String::fromUTF8 ("  ·  ") + copy.fields[Title]
                               : juce::String::fromUTF8 ("no calza con el patrón (se salta)");
        return row;
    }
} // namespace

juce::String fileNameOf (const juce::String& path)
{
    return fileFor (path).getFileName();
}

juce::String fileStemOf (const juce::String& path)
{
    return fileFor (path).getFileNameWithoutExtension();
}

juce::String renamedFileName (const juce::String& pattern, const TagSheet& sheet, const juce::String& path)
{
    // The extension is kept as it is: if the pattern gives "01 - Ana - Sol" for "take3.WAV", the
    // result is "01 - Ana - Sol.WAV".
    return buildFileName (pattern, sheet, path) + fileFor (path).getFileExtension();
}

Preview buildPreview (bool renameMode, const juce::String& pattern, const std::vector<Track*>& targets)
{
    Preview preview;
    for (const auto* track : targets)
    {
        // Tested before adding a row, so ten targets fill the preview without the "…" line and an
        // eleventh sets it.
        if ((int)preview.rows.size() == maxPreviewRows)
        {
            preview.more = true;
            break;
        }
        preview.rows.push_back (previewRow (renameMode, pattern, track->data));
    }
    return preview;
}

std::vector<RenameStep> planRenames (const juce::String& pattern, const std::vector<Track*>& targets)
{
    std::vector<RenameStep> plan;
    for (const auto* track : targets)
    {
        const auto from = fileFor (track->data.path);
        const auto newName = renamedFileName (pattern, track->data.sheet, track->data.path);
        if (newName == from.getFileName()) // case-sensitive: a change of case is a rename
            continue;
        // Two tracks may plan the same name. The first to be renamed gets it, and the second then
        // finds it taken and is reported.
        plan.push_back ({track->id, from, siblingNamed (from, newName)});
    }
    return plan;
}

RenameReport carryOutRenames (const std::vector<RenameStep>& plan)
{
    RenameReport report;
    const auto taken = [&report] (const RenameStep& step)
    { report.failures.add (step.to.getFileName() + ": ya existe un archivo con ese nombre"); };

    // A failed step does not stop the rest. Order matters, because a name counts as free only if
    // it is free at that moment: a step towards a name that a later step would release is refused.
    for (const auto& step : plan)
    {
        if (step.to.exists())
        {
            taken (step);
            continue;
        }
        switch (renameWithoutReplacing (step.from, step.to))
        {
            case RenameOutcome::renamed:
                report.done.push_back (step);
                break;
            case RenameOutcome::targetExists: // appeared since the check above
                taken (step);
                break;
            case RenameOutcome::nameTooLong:
                report.failures.add (step.from.getFileName() + ": el nombre nuevo es demasiado largo");
                break;
            case RenameOutcome::failed:
                report.failures.add (step.from.getFileName() +
                                     juce::String::fromUTF8 (": no se pudo renombrar (¿abierto en otro programa?)"));
                break;
        }
    }
    return report;
}

int fillSheetsFromNames (const juce::String& pattern, const std::vector<Track*>& targets)
{
    int filled = 0;
    // Writes straight into the tracks' sheets and notifies nobody, so the caller must save the
    // undo state before and report the changes after.
    for (auto* track : targets)
        if (fillSheetFromName (pattern, fileStemOf (track->data.path), track->data.sheet))
            ++filled;
    return filled;
}

} // namespace sx::ui
