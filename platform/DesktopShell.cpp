#include "platform/DesktopShell.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace sx
{

namespace
{
    struct SpawnActions final
    {
        SpawnActions() { posix_spawn_file_actions_init (&actions); }
        ~SpawnActions() { posix_spawn_file_actions_destroy (&actions); }
        posix_spawn_file_actions_t actions;
        JUCE_DECLARE_NON_COPYABLE (SpawnActions)
    };

    struct SpawnAttributes final
    {
        SpawnAttributes() { posix_spawnattr_init (&attributes); }
        ~SpawnAttributes() { posix_spawnattr_destroy (&attributes); }
        posix_spawnattr_t attributes;
        JUCE_DECLARE_NON_COPYABLE (SpawnAttributes)
    };

    // Hands one path or address to xdg-open as its only argument, with no shell in between, so that no character
    // of a file name is ever read as a command (JUCE's own opener goes through "sh -c" and runs executable
    // documents). The opener gets a session of its own, no descriptor of ours but its output, and the default
    // signal handling; a thread of its own waits for it, so that it never stays behind as a zombie.
    bool startOpener (const juce::String& argument)
    {
        SpawnActions files;
        posix_spawn_file_actions_addopen (&files.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclosefrom_np (&files.actions, STDERR_FILENO + 1);

        SpawnAttributes spawn;
        sigset_t none, defaults;
        sigemptyset (&none);
        sigemptyset (&defaults);
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD})
            sigaddset (&defaults, signal);
        posix_spawnattr_setsigmask (&spawn.attributes, &none);
        posix_spawnattr_setsigdefault (&spawn.attributes, &defaults);
        posix_spawnattr_setflags (&spawn.attributes,
                                  POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        const juce::String program ("xdg-open");
        char* const argv[] = {const_cast<char*> (program.toRawUTF8()), const_cast<char*> (argument.toRawUTF8()),
                              nullptr};
        pid_t pid = 0;
        if (posix_spawnp (&pid, argv[0], &files.actions, &spawn.attributes, argv, environ) != 0)
            return false;

        try
        {
            std::thread (
                [pid]
                {
                    int status = 0;
                    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
                        continue;
                })
                .detach();
        }
        catch (const std::system_error&) // no thread to spare: the opener has started all the same
        {
        }
        return true;
    }

    class SystemShell final : public DesktopShell
    {
    public:
        void revealFile (const juce::File& file) override
        {
            const auto folder = file.isDirectory() ? file : file.getParentDirectory();
            if (folder.isDirectory())
                startOpener (folder.getFullPathName());
        }
        bool openFolder (const juce::File& folder) override
        {
            return folder.isDirectory() && startOpener (folder.getFullPathName());
        }
        bool openDocument (const juce::File& document) override
        {
            return document.existsAsFile() && startOpener (document.getFullPathName());
        }
        bool openUrl (const juce::URL& address) override { return startOpener (address.toString (true)); }
    };

    DesktopShell* replacement = nullptr;
} // namespace

DesktopShell& DesktopShell::get()
{
    static SystemShell system;
    return replacement != nullptr ? *replacement : system;
}

DesktopShell::ScopedReplacement::ScopedReplacement (DesktopShell& shell)
    : previous (replacement)
{
    replacement = &shell;
}

DesktopShell::ScopedReplacement::~ScopedReplacement()
{
    replacement = previous;
}

} // namespace sx
