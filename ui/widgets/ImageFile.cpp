/*
 * Judges a path by its text alone, without reading the disk.
 */
#include "ui/widgets/ImageFile.h"

namespace sx::ui
{
bool isImageFile (const juce::String& path)
{
    const auto lastSeparator = path.lastIndexOfChar (juce::File::getSeparatorChar());
    const auto lastDot = path.lastIndexOfChar ('.');
    // Both are -1 for a bare "README", so equality must reject too.
    if (lastDot <= lastSeparator)
        return false;
    const auto extension = path.substring (lastDot).toLowerCase();
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}
} // namespace sx::ui
