#include "app/LaunchArguments.h"

#include "platform/Utf8Text.h"

#include <cstring>

LaunchArguments sortLaunchArguments (int argc, const char* const* argv)
{
    LaunchArguments sorted;
    for (int i = 0; i < argc; ++i)
    {
        const auto size = std::strlen (argv[i]);
        if (sx::isUtf8Text (argv[i], size))
            sorted.usable.push_back (argv[i]);
        else if (i == 0)
            sorted.usable.push_back ("SONDRIX"); // the program's own name: JUCE reads it, nobody opens it
        else
            sorted.unreadable.add (sx::utf8ForDisplay (argv[i], size));
    }
    sorted.usable.push_back (nullptr); // argv ends in a null pointer
    return sorted;
}
