#include "ui/tracks/AddingRun.h"

namespace sx::ui
{

void ListedCovers::add (const CoverBytes& bytes)
{
    if (bytes.isEmpty())
        return;
    auto& sameSize = bySize[bytes.getSize()];
    for (const auto& listed : sameSize)
        if (listed.sharesBufferWith (bytes))
            return;
    sameSize.push_back (bytes);
}

void ListedCovers::share (CoverBytes& bytes) const
{
    if (bytes.isEmpty())
        return;
    const auto it = bySize.find (bytes.getSize());
    if (it == bySize.end())
        return;
    for (auto listed = it->second.rbegin(); listed != it->second.rend(); ++listed)
        if (*listed == bytes)
        {
            bytes = *listed;
            return;
        }
}

bool ListedPaths::contains (const juce::String& path, const juce::String& identity) const
{
    return paths.count (path) > 0 || (identity.isNotEmpty() && identities.count (identity) > 0);
}

void ListedPaths::add (const juce::String& path, const juce::String& identity)
{
    paths.insert (path);
    if (identity.isNotEmpty())
        identities.insert (identity);
}

} // namespace sx::ui
