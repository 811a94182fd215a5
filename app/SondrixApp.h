#pragma once

#include "app/WindowPlacement.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "ui/main/MainView.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SondrixApp final : public juce::JUCEApplication
{
public:
    class Window;

    // unreadableArguments: the arguments that were not text, as a user can read them (see LaunchArguments.h).
    explicit SondrixApp (juce::StringArray unreadableArguments = {});
    ~SondrixApp() override;

    const juce::String getApplicationName() override { return "SONDRIX"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    // JUCE's own check would end a second launch without handing its command line over on Linux; the
    // single-instance layer takes its place.
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    // The close button's road, also for SIGTERM, SIGINT and SIGHUP.
    void systemRequestedQuit() override;

    // Adds every existing file and folder named on a command line to the main view.
    void openCommandLineFiles (const juce::String& commandLine);

    // The existing files and folders a command line names, in order. Blanks, tabs and line breaks separate the
    // paths; a double-quoted stretch is one path. Relative paths are taken against workingFolder.
    static juce::Array<juce::File> filesFromCommandLine (const juce::String& commandLine,
                                                         const juce::File& workingFolder);

    // The command line with every path made absolute against workingFolder and quoted, for the running instance,
    // whose own working folder may differ.
    static juce::String absoluteCommandLine (const juce::String& commandLine, const juce::File& workingFolder);

    // "ventana.txt" in the per-user folder.
    static juce::File getWindowStateFile();

private:
    // True when a running copy took the text. Waits while a running copy holds the lock but is too busy to answer;
    // false at once when none is alive (this process then serves).
    bool handOverToRunningCopy (const juce::String& forwarded);
    // What a later launch handed over: a command line, or the names of its arguments that are not text.
    void takeForwarded (const juce::String& text);

    juce::StringArray unreadableArgs;
    std::unique_ptr<sx::QuitSignals> quitSignals;
    std::unique_ptr<sx::SingleInstance> instance;
    std::unique_ptr<Window> window;
};

class SondrixApp::Window final : public juce::DocumentWindow, private juce::Timer
{
public:
    // Builds the window around the view that makeView returns, at the size remembered in "ventana.txt" or centred at
    // the default size, and shows it.
    explicit Window (const std::function<std::unique_ptr<sx::ui::MainView>()>& makeView = sx::ui::createMainView);
    ~Window() override;

    void closeButtonPressed() override;
    void moved() override;
    void resized() override;
    // The window takes the focus when it is activated: it hands it to the main view, whose keys are the shortcuts.
    void focusGained (juce::Component::FocusChangeType cause) override;
    // The answer of the unsaved-changes box: 1 save and quit, 2 quit without saving, 0 stay.
    void handleQuitChoice (int result);
    // Writes "ventana.txt" and quits.
    void saveStateAndQuit();

    sx::ui::MainView* getMainView() const { return mainView.get(); }

    // Hands files to the main view. While a box or dialog is up (a forwarded launch can arrive then) they are held
    // and handed over once it has closed, so that no dialog acts on tracks it did not show.
    void addFiles (const juce::Array<juce::File>& files);

    // What quitting does; the application's quit unless replaced (tests replace it).
    std::function<void()> quitApplication = [] { juce::JUCEApplicationBase::quit(); };

private:
    void timerCallback() override;
    void handOverHeldFiles();

    // JUCE can miss the first activation under a window manager (X gives the window the focus, but no component
    // ever gets it): for the first seconds, while the window has the system's focus and none of its components has
    // it, the main view takes it.
    class FirstFocus final : private juce::Timer
    {
    public:
        explicit FirstFocus (Window& w);

    private:
        void timerCallback() override;
        Window& window;
        int ticksLeft;
    };

    // While the unsaved-changes box is up: once no unsaved change is left, the box closes and the quit goes on.
    class QuitBoxWatch final : private juce::Timer
    {
    public:
        explicit QuitBoxWatch (Window& w)
            : window (w)
        {
        }
        void watch (juce::AlertWindow* box);

    private:
        void timerCallback() override;
        Window& window;
        juce::Component::SafePointer<juce::AlertWindow> quitBox;
    };

    std::unique_ptr<sx::ui::MainView> mainView;
    juce::Array<juce::File> heldFiles;
    WindowPlacement placement{*this};
    FirstFocus firstFocus{*this};
    QuitBoxWatch quitBoxWatch{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
};
