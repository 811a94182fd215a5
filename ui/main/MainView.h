#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace sx::ui
{

// What the application shell sees of the main view.
class MainView : public juce::Component
{
public:
    ~MainView() override = default;

    // True when any track's edited sheet differs from the sheet read from its file.
    virtual bool hasUnsavedChanges() const = 0;
    // Saves on the worker and calls onDone on the message thread with true when no save failed. Never calls onDone
    // when a save is already running; calls it with true at once when nothing needs saving.
    virtual void saveAll (std::function<void (bool)> onDone) = 0;
    // Adds audio files and folders (searched recursively) to the list.
    virtual void addFiles (const juce::Array<juce::File>& files) = 0;

    // Ways to drive the view from outside.
    virtual juce::String queryText() = 0;
    virtual void selectRow (int row) = 0;
    virtual void setCoverFromFile (const juce::File& file) = 0;
    virtual void setField (int field, const juce::String& value) = 0;
    // Blocks until the worker has no job queued or running (about 20 s at most).
    virtual void waitUntilIdle() = 0;
    enum Command
    {
        numberTracksCommand = 1,
        saveAllCommand,
        analyseTargetsCommand
    };
    // Runs one of Command; any other value does nothing.
    virtual void runCommand (int command) = 0;
};

// Builds the main view with its inspector headings in place; the only place that names the concrete view.
std::unique_ptr<MainView> createMainView();

} // namespace sx::ui
