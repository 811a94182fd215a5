#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace sx::ui
{

// The position and length under the waveform: "m:ss / m:ss".
juce::String playerTimeText (double positionSeconds, double lengthSeconds);

// The time a click at x seeks to in a player of the given width, or nothing when x lies outside the seek zone
// (the waveform widened by 4 px each side) or nothing is loaded.
std::optional<double> seekTimeForX (float x, int width, double lengthSeconds);

// The preview strip below the table: plays the selected track on the default output and shows its waveform.
// Without an output device it stays silent, says so when asked to play, and everything else works.
class Player final : public juce::Component, public juce::ChangeListener, public juce::Timer
{
public:
    explicit Player (juce::AudioFormatManager& formats);
    ~Player() override;

    // Play was asked for a track that could play, but there is no output device to play it on.
    std::function<void()> onNoOutputDevice;

    void load (juce::AudioFormatManager& formats, const juce::File& file, const juce::String& title,
               const juce::String& subtitle);
    void unload();
    void togglePlay();
    void seekToX (float x);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    const juce::File& getLoadedFile() const { return loadedFile; }
    const juce::String& getTitle() const { return title; }
    const juce::String& getSubtitle() const { return subtitle; }
    bool canPlay() const { return readerSource != nullptr; }
    bool isPlaying() const { return transport.isPlaying(); }
    bool hasOutputDevice() const { return deviceManager.getCurrentAudioDevice() != nullptr; }
    double getPositionSeconds() const;
    double getLengthSeconds() const; // the waveform's length; 0 while nothing is shown

private:
    juce::File loadedFile;
    juce::AudioDeviceManager deviceManager;
    juce::AudioSourcePlayer sourcePlayer;
    juce::AudioTransportSource transport;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::AudioThumbnailCache thumbnailCache{8};
    juce::AudioThumbnail thumbnail;
    juce::String title, subtitle;
    bool wasPlaying = false;

    void releaseSource();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Player)
};

} // namespace sx::ui
