#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace sx::ui
{

// Where every child of the main view goes for one window size. Computed by layoutMain, applied by Main::resized;
// kept free of components so a size can be checked on its own.
struct MainLayout
{
    using Rect = juce::Rectangle<int>;

    static constexpr int narrowBelow = 1500; // narrower windows show the symbols alone on three toolbar buttons
    static constexpr int headerHeight = 74;
    static constexpr int footerHeight = 30;
    static constexpr int panelWidth = 470;        // inspector and export panel on the right
    static constexpr int exportPanelHeight = 214; // the bottom of the right-hand panel
    static constexpr int playerHeight = 110;      // under the track table
    static constexpr int tableRowHeight = 58;
    static constexpr int tableHeaderHeight = 36;
    static constexpr int minimumSearchWidth = 100;
    static constexpr int maximumSearchWidth = 320;

    bool narrow = false;

    Rect header, footer; // the bands across the top and the bottom
    Rect rightPanel;     // between header and footer: the inspector above the export panel
    Rect exportPanel;    // the bottom part of the right-hand panel, under a separating line

    Rect openFolderButton, addButton, saveButton, undoButton, analyseButton, renameButton, fromNameButton,
        templatesButton, searchBox, menuButton;
    bool searchVisible = false;

    Rect selectAllCheck, table, player, inspectorViewport;

    Rect wavToggle, mp3Toggle, flacToggle, patternEditor, tokensButton, folderEditor, folderButton, exportButton;

    // Captions the main view paints itself in the export panel.
    Rect exportTitle;
    Rect exampleName; // the export name the current track would get, above the format toggles
    Rect patternCaption, folderCaption;
};

MainLayout layoutMain (int width, int height);

// The drop hint's box in the empty part of the track table below its rows (the table holding `rows` rows); empty
// when too little room is left under the last row.
juce::Rectangle<float> dropHintBox (int width, int height, int rows);

// The inspector content: the cover view and its four buttons, then one row per field in the given order, with a
// gap for a section title before the credits (Producer) and before the analysis fields (Bpm).
struct InspectorLayout
{
    static constexpr int contentWidth = 460;

    juce::Rectangle<int> coverView, chooseCoverButton, cropButton, coverSizeButton, removeCoverButton;
    std::vector<juce::Rectangle<int>> rows;
    int contentHeight = 0;
};

InspectorLayout layoutInspector (const std::vector<int>& rowFields);

} // namespace sx::ui
