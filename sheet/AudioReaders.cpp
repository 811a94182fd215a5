#include "sheet/AudioReaders.h"

#include "platform/PlatformAudioFormats.h"
#include "sheet/TagSheet.h"

namespace sx
{

std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file)
{
    // The reader is chosen by the program's own format name of the path, so that every extension it
    // accepts (".wave", ".aif", ".mp4", ".aac") reaches the decoder of its format.
    const auto name = formatNameForPath (file.getFullPathName());
    if (name.isEmpty())
        return nullptr;

    // A manager per call: registering the formats only builds a few small objects, and the readers
    // it makes do not need it afterwards, so calls from different threads share nothing.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    registerPlatformAudioFormats (formats);
    auto* format = formats.findFormatForFileExtension ("." + name.toLowerCase());
    if (format == nullptr)
        return nullptr;

    auto stream = file.createInputStream();
    if (stream == nullptr)
        return nullptr;
    return std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (stream.release(), true));
}

} // namespace sx
