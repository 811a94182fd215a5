#include "platform/PlatformAudioFormats.h"

#include "platform/FfmpegAudioFormat.h"

namespace sx
{

void registerPlatformAudioFormats (juce::AudioFormatManager& formats)
{
    // The manager cannot drop a single format, so the basic set is rebuilt without JUCE's MP3 reader.
    juce::StringArray kept;
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        kept.add (formats.getKnownFormat (i)->getFormatName());

    const auto defaultName =
        formats.getDefaultFormat() != nullptr ? formats.getDefaultFormat()->getFormatName() : juce::String();
    formats.clearFormats();

    auto add = [&] (std::unique_ptr<juce::AudioFormat> format)
    {
        const auto name = format->getFormatName();
        if (kept.contains (name))
            formats.registerFormat (format.release(), name == defaultName);
    };

    add (std::make_unique<juce::WavAudioFormat>());
    add (std::make_unique<juce::AiffAudioFormat>());
    add (std::make_unique<juce::FlacAudioFormat>());
    add (std::make_unique<juce::OggVorbisAudioFormat>());
    formats.registerFormat (new FfmpegAudioFormat(), formats.getNumKnownFormats() == 0);
}

} // namespace sx
