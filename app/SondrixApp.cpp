#include "app/SondrixApp.h"

#include "app/LaunchArguments.h"
#include "platform/SmallTextFile.h"
#include "platform/Utf8Text.h"
#include "sheet/Settings.h"
#include "ui/dialogs/UnreadableNames.h"
#include "ui/look/FrameworkTexts.h"
#include "ui/look/Palette.h"

#include <cstring>
#include <iostream>
#include <utility>

namespace
{
constexpr int forwardAttemptMs = 3000;
// How long a launch keeps trying to hand its files to a running copy that holds the lock but is too busy to take
// them, before it opens a window of its own.
constexpr int busyInstanceWaitMs = 30000;
constexpr int firstFocusMs = 3000, focusCheckMs = 50;
constexpr int quitBoxCheckMs = 250;
constexpr size_t maxWindowStateBytes = 4096; // one line of a few numbers
// A later launch hands over its command line (quoted absolute paths, so it starts with a quote or is empty), then,
// when it had arguments that are not text, a second message: this line, then their names one a line.
constexpr const char* unreadableNamesHeader = "nombres-sin-leer\n";

// The buttons of the question before quitting with unsaved changes, as the alert numbers them (the last is 0).
enum QuitButton
{
    cancelQuitButton = 0,
    saveAndQuitButton = 1,
    quitWithoutSavingButton = 2
};

// The folder relative paths are taken against; none when its name is not text (main() has then set every relative
// path aside, so nothing is joined to it).
juce::File workingFolder()
{
    const auto bytes = currentWorkingFolder(); // JUCE's own takes the name unchecked
    const auto text = sx::utf8Text (bytes.data(), bytes.size());
    return text && juce::File::isAbsolutePath (*text) ? juce::File (*text) : juce::File();
}

juce::StringArray commandLineTokens (const juce::String& commandLine)
{
    juce::StringArray tokens;
    // Tokens keep their quotes here and lose them below: "a b.wav" c.wav gives the two paths a
    // b.wav and c.wav. Repeated blanks give empty tokens, which are dropped.
    tokens.addTokens (commandLine, " \n\r\t", "\"");
    juce::StringArray paths;
    for (const auto& token : tokens)
        if (const auto path = token.unquoted(); path.isNotEmpty())
            paths.add (path);
    return paths;
}
} // namespace

SondrixApp::SondrixApp (juce::StringArray unreadableArguments)
    : unreadableArgs (std::move (unreadableArguments))
{
}

SondrixApp::~SondrixApp()
{
    window = nullptr;
}

void SondrixApp::initialise (const juce::String& commandLine)
{
    // Before anything can take long: from here on a quit request waits for the message loop.
    quitSignals = std::make_unique<sx::QuitSignals> ([this] (int) { systemRequestedQuit(); });
    instance = std::make_unique<sx::SingleInstance> ("sondrix", sx::SingleInstance::privateFolder ("sondrix"));
    if (handOverToRunningCopy (absoluteCommandLine (commandLine, workingFolder())))
    {
        // The running copy has the files; end without a window. It names those that are not text, and so does
        // the terminal, if any.
        if (!unreadableArgs.isEmpty())
            instance->sendToFirst (unreadableNamesHeader + unreadableArgs.joinIntoString ("\n"), forwardAttemptMs);
        for (const auto& name : unreadableArgs)
            std::cerr << "SONDRIX: no se abrió " << name << ": el nombre no es texto UTF-8 válido\n";
        quit();
        return;
    }

    sx::ui::installSpanishFrameworkTexts();
    window = std::make_unique<Window>();
    openCommandLineFiles (commandLine);
    sx::ui::showUnreadableNames (unreadableArgs, window.get());
}

bool SondrixApp::handOverToRunningCopy (const juce::String& forwarded)
{
    const auto onText = [this] (const juce::String& text) { takeForwarded (text); };
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32)busyInstanceWaitMs;
    // The lock is held as long as the running copy lives; once it is free this launch serves instead.
    while (!instance->becomeFirst (onText))
    {
        if (!instance->canCarry (forwarded))
            return false; // no road to the running copy: better a second window than a lost command line
        if (instance->sendToFirst (forwarded, forwardAttemptMs))
            return true;
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;          // alive but silent this long: the same
        juce::Thread::sleep (100); // a copy that refused at once is not asked again at once
    }
    return false;
}

void SondrixApp::shutdown()
{
    // The window goes first: a forwarded command line or a quit request arriving after this finds
    // a null pointer, which both handlers check for.
    window = nullptr;
    instance = nullptr;
    quitSignals = nullptr;
}

void SondrixApp::takeForwarded (const juce::String& text)
{
    if (!text.startsWith (unreadableNamesHeader))
    {
        anotherInstanceStarted (text);
        return;
    }
    if (window != nullptr)
        sx::ui::showUnreadableNames (
            juce::StringArray::fromLines (text.substring ((int)std::strlen (unreadableNamesHeader))), window.get());
}

void SondrixApp::anotherInstanceStarted (const juce::String& commandLine)
{
    openCommandLineFiles (commandLine);
    if (window != nullptr)
        window->toFront (true);
}

void SondrixApp::systemRequestedQuit()
{
    if (window != nullptr)
        window->closeButtonPressed();
    else
        juce::JUCEApplicationBase::quit();
}

void SondrixApp::openCommandLineFiles (const juce::String& commandLine)
{
    const auto files = filesFromCommandLine (commandLine, workingFolder());
    if (files.isEmpty() || window == nullptr)
        return;
    window->addFiles (files);
}

juce::Array<juce::File> SondrixApp::filesFromCommandLine (const juce::String& commandLine,
                                                          const juce::File& workingFolder)
{
    juce::Array<juce::File> files;
    // An absolute path replaces the working folder: against /music, a.wav becomes /music/a.wav
    // while /tmp/b.wav stays as it is. Forwarded paths therefore resolve the same from whatever
    // folder this copy runs in.
    for (const auto& path : commandLineTokens (commandLine))
        if (const auto file = workingFolder.getChildFile (path); file.exists())
            files.add (file);
    return files;
}

juce::String SondrixApp::absoluteCommandLine (const juce::String& commandLine, const juce::File& workingFolder)
{
    juce::StringArray quoted;
    // Missing files are kept here, since the receiver drops them. The quotes keep a path with
    // blanks whole when it is split again.
    for (const auto& path : commandLineTokens (commandLine))
        quoted.add (workingFolder.getChildFile (path).getFullPathName().quoted());
    return quoted.joinIntoString (" ");
}

juce::File SondrixApp::getWindowStateFile()
{
    return sx::getDataFolder().getChildFile ("ventana.txt");
}

SondrixApp::Window::Window (const std::function<std::unique_ptr<sx::ui::MainView>()>& makeView)
    : juce::DocumentWindow ("SONDRIX", sx::ui::palette::windowBackground, juce::DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar (true);
    mainView = makeView();
    setContentNonOwned (mainView.get(), true);
    setResizable (true, true);
    setResizeLimits (1280, 760, 4000, 3000);

    const auto stateText = sx::readSmallTextFile (SondrixApp::getWindowStateFile(), maxWindowStateBytes);
    if (const auto state = WindowState::fromString (stateText.value_or (juce::String())))
        placement.restore (*state);
    else
    {
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        centreWithSize (juce::jmin (area.getWidth() - 40, 1600), juce::jmin (area.getHeight() - 60, 1000));
    }
    setVisible (true);
}

SondrixApp::Window::~Window()
{
    stopTimer();
    clearContentComponent();
    mainView = nullptr;
}

void SondrixApp::Window::moved()
{
    juce::DocumentWindow::moved();
    // Changes made while a restore is running or the window is maximised are ignored there, so the
    // normal bounds survive both.
    placement.boundsChanged();
}

void SondrixApp::Window::resized()
{
    juce::DocumentWindow::resized();
    placement.boundsChanged();
}

void SondrixApp::Window::focusGained (juce::Component::FocusChangeType)
{
    if (mainView != nullptr && mainView->isShowing())
        mainView->grabKeyboardFocus();
}

SondrixApp::Window::FirstFocus::FirstFocus (Window& w)
    : window (w)
    , ticksLeft (firstFocusMs / focusCheckMs)
{
    startTimer (focusCheckMs);
}

void SondrixApp::Window::FirstFocus::timerCallback()
{
    auto* view = window.mainView.get();
    // Children count as well, so once any component in the window has the focus the timer ends for
    // good and cannot pull it away later.
    if (--ticksLeft <= 0 || view == nullptr || window.hasKeyboardFocus (true))
    {
        stopTimer();
        return;
    }
    if (auto* peer = window.getPeer();
        peer != nullptr && peer->isFocused() && !window.isCurrentlyBlockedByAnotherModalComponent())
        view->grabKeyboardFocus();
}

void SondrixApp::Window::addFiles (const juce::Array<juce::File>& files)
{
    // Appending keeps batches that arrive during one dialog in order, to be handed over together.
    heldFiles.addArray (files);
    handOverHeldFiles();
}

void SondrixApp::Window::timerCallback()
{
    handOverHeldFiles();
}

void SondrixApp::Window::handOverHeldFiles()
{
    if (heldFiles.isEmpty() || mainView == nullptr)
    {
        stopTimer();
        return;
    }
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
    {
        startTimer (250); // the rename dialog would otherwise rename tracks its preview never listed
        return;
    }
    stopTimer();
    // The list is emptied before the call, so a call back into this method while the view is
    // adding files cannot hand the same ones over twice.
    const auto files = std::exchange (heldFiles, {});
    mainView->addFiles (files);
}

void SondrixApp::Window::closeButtonPressed()
{
    // On Linux a close request also arrives while a box is up (this one, a chooser, a dialog): answer that first.
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
        return;

    if (mainView == nullptr || !mainView->hasUnsavedChanges())
    {
        saveStateAndQuit();
        return;
    }

    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Cambios sin guardar")
                             .withMessage (juce::String::fromUTF8 (
                                 "Tienes cambios en la ficha de tus masters que todavía no se guardaron."))
                             .withButton ("Guardar y salir")
                             .withButton ("Salir sin guardar")
                             .withButton ("Cancelar")
                             .withAssociatedComponent (this);
    juce::AlertWindow::showAsync (options,
                                  [safe = juce::Component::SafePointer<Window> (this)] (int result)
                                  {
                                      if (safe != nullptr)
                                          safe->handleQuitChoice (result);
                                  });
    // On the message thread the box is up and modal by now.
    quitBoxWatch.watch (dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()));
}

void SondrixApp::Window::QuitBoxWatch::watch (juce::AlertWindow* box)
{
    quitBox = box;
    if (box != nullptr)
        startTimer (quitBoxCheckMs);
}

void SondrixApp::Window::QuitBoxWatch::timerCallback()
{
    auto* view = window.mainView.get();
    if (quitBox == nullptr || view == nullptr)
    {
        stopTimer();
        return;
    }
    // The changes the box asks about are gone (a save has finished meanwhile): the quit it stands in the way of
    // goes ahead, as it would have without them.
    if (!view->hasUnsavedChanges())
    {
        stopTimer();
        quitBox->exitModalState (quitWithoutSavingButton);
    }
}

void SondrixApp::Window::handleQuitChoice (int result)
{
    // Cancelling, or any other result, matches neither branch and leaves the window open.
    if (result == saveAndQuitButton && mainView != nullptr)
    {
        // Quitting waits for the outcome: if saving reports false, the window stays open with its
        // changes.
        mainView->saveAll (
            [safe = juce::Component::SafePointer<Window> (this)] (bool saved)
            {
                if (saved && safe != nullptr)
                    safe->saveStateAndQuit();
            });
    }
    else if (result == quitWithoutSavingButton)
    {
        saveStateAndQuit();
    }
}

void SondrixApp::Window::saveStateAndQuit()
{
    // Both ways of quitting pass through here, so the placement is also stored when changes are
    // discarded. It is read while the window still exists, because current() asks the window for
    // its bounds and maximised state.
    getWindowStateFile().replaceWithText (placement.current().toString(), false, false, "\r\n");
    if (quitApplication)
        quitApplication();
}
