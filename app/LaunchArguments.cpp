/*
 * Splits argv into the arguments that are valid UTF-8 and display copies of the rest, judging a
 * relative path together with the folder it would be joined to.
 */
#include "app/LaunchArguments.h"

#include "platform/Utf8Text.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

LaunchArguments sortLaunchArguments (int argc, const char* const* argv, const char* workingFolder)
{
    LaunchArguments sorted;
    const bool folderIsText = workingFolder != nullptr && sx::isUtf8Text (workingFolder, std::strlen (workingFolder));
    const std::string folderShown = workingFolder != nullptr ? workingFolder : "?";
    for (int i = 0; i < argc; ++i)
    {
        const auto size = std::strlen (argv[i]);
        // The program name keeps its slot even when unreadable, so real arguments still start at
        // index 1. The kept pointers are argv's own, so argv must outlive the result.
        if (i == 0)
            sorted.usable.push_back (sx::isUtf8Text (argv[i], size) ? argv[i] : "SONDRIX"); // JUCE reads it only
        else if (!sx::isUtf8Text (argv[i], size))
            sorted.unreadable.add (sx::utf8ForDisplay (argv[i], size));
        else if (argv[i][0] != '/' && !folderIsText)
        {
            // A relative path names a file in a folder whose own name is not text.
            const auto path = folderShown + "/" + argv[i];
            sorted.unreadable.add (sx::utf8ForDisplay (path.data(), path.size()));
        }
        else
            sorted.usable.push_back (argv[i]);
    }
    sorted.usable.push_back (nullptr); // argv ends in a null pointer
    return sorted;
}

std::string currentWorkingFolder()
{
    // Given a null buffer and size 0, getcwd allocates the buffer with malloc, hence std::free as
    // the deleter.
    const std::unique_ptr<char, void (*) (void*)> path (::getcwd (nullptr, 0), std::free);
    return path != nullptr ? std::string (path.get()) : std::string();
}
