#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sx::ui
{
// Shows the inspected tracks' cover inside a dashed frame and takes a JPEG or PNG file dropped on it.
// Its owner sets `image` and `differs` and repaints; the view itself only tracks `dragOver`.
class CoverView final : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    CoverView() = default;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    std::function<void (const juce::File&)> onImageDropped; // the first file of a drop
    std::function<void()> onClick;
    juce::Image image;    // null: nothing to show
    bool differs = false; // the inspected tracks carry different covers
    bool dragOver = false;
};
} // namespace sx::ui
