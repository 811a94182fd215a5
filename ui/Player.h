#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::ui
{

// The preview strip below the table: plays the selected track and shows its waveform.
class Player final : public juce::Component
{
public:
    explicit Player (juce::AudioFormatManager& formats);

    void load (juce::AudioFormatManager& formats, const juce::File& file, const juce::String& title,
               const juce::String& subtitle);
    void unload();
    void togglePlay();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Player)
};

} // namespace sx::ui
