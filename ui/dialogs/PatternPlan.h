#pragma once

#include "ui/tracks/Track.h"

#include <vector>

namespace sx::ui
{

// What the rename / tags-from-name dialog shows and does, free of components so it can be checked case by case.

constexpr int maxPreviewRows = 10;

// The file name after the last folder separator, extension included.
juce::String fileNameOf (const juce::String& path);

// The file name without its extension; a name whose only dot is its first character is its own stem.
juce::String fileStemOf (const juce::String& path);

// The pattern filled from the sheet, followed by the file's extension.
juce::String renamedFileName (const juce::String& pattern, const TagSheet& sheet, const juce::String& path);

struct PreviewRow
{
    juce::String oldName;
    juce::String newText;
    bool fits = true; // false: the name does not fit the pattern and is skipped, or the new name is too long
};

struct Preview
{
    std::vector<PreviewRow> rows; // at most maxPreviewRows
    bool more = false;            // further targets follow: the "…" line
};

// renameMode true: the new file names; false: the values the file names would fill in.
Preview buildPreview (bool renameMode, const juce::String& pattern, const std::vector<Track*>& targets);

struct RenameStep
{
    int trackId = 0;
    juce::File from, to;
};

// The renames the pattern asks for, in target order; a track whose name would not change is left out.
std::vector<RenameStep> planRenames (const juce::String& pattern, const std::vector<Track*>& targets);

struct RenameReport
{
    std::vector<RenameStep> done; // in order
    juce::StringArray failures;   // one line per step that was not carried out
};

// Carries the plan out step by step; no step ever replaces an existing file or folder.
RenameReport carryOutRenames (const std::vector<RenameStep>& plan);

// Fills each target's edited sheet from its file name; returns how many names fitted the pattern.
int fillSheetsFromNames (const juce::String& pattern, const std::vector<Track*>& targets);

} // namespace sx::ui
