#include "support/WindowManager.h"

namespace sxtest
{

WindowManager::WindowManager()
{
    // openbox runs its start-up command once it has taken the display over.
    const auto readyFile = dir.file ("ready");
    const juce::StringArray command{"openbox", "--startup", "touch " + readyFile.getFullPathName().quoted ('\'')};
    if (!openbox.start (command, 0))
        return;
    for (int waited = 0; waited < 10000 && openbox.isRunning(); waited += 10)
    {
        if (readyFile.exists())
        {
            ready = true;
            break;
        }
        juce::Thread::sleep (10);
    }
}

WindowManager::~WindowManager()
{
    if (!openbox.isRunning())
        return;
    // Asked to leave, it hands its windows back to the display as they were.
    juce::ChildProcess exit;
    if (exit.start (juce::StringArray{"openbox", "--exit"}, 0))
        exit.waitForProcessToFinish (5000);
    if (!openbox.waitForProcessToFinish (5000))
        openbox.kill();
}

bool WindowManager::isRunning()
{
    return ready && openbox.isRunning();
}

} // namespace sxtest
