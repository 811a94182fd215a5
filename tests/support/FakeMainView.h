#pragma once

#include "ui/main/MainView.h"

namespace sxtest
{

// A main view that records what the shell asks of it; saveAll keeps its completion callable for the test to call.
class FakeMainView final : public sx::ui::MainView
{
public:
    FakeMainView() { setSize (1600, 1000); }

    bool hasUnsavedChanges() const override { return unsaved; }
    void saveAll (std::function<void (bool)> onDone) override
    {
        ++saveCalls;
        pendingSaveDone = std::move (onDone);
    }
    void addFiles (const juce::Array<juce::File>& files) override { added.add (files); }
    juce::String queryText() override { return {}; }
    void selectRow (int) override {}
    void setCoverFromFile (const juce::File&) override {}
    void setField (int, const juce::String&) override {}
    void waitUntilIdle() override {}
    void runCommand (int) override {}

    bool unsaved = false;
    int saveCalls = 0;
    std::function<void (bool)> pendingSaveDone;
    juce::Array<juce::Array<juce::File>> added; // one entry per addFiles call
};

} // namespace sxtest
