#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SondrixApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "SONDRIX"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override { quit(); }

    class Window final : public juce::DocumentWindow
    {
    public:
        Window();
        void closeButtonPressed() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
    };

private:
    std::unique_ptr<Window> window;
};
