#include "ui/Player.h"

namespace sx::ui
{

// Playback, waveform and device come with the preview player; until then it shows nothing and plays nothing.
Player::Player (juce::AudioFormatManager&) {}

void Player::load (juce::AudioFormatManager&, const juce::File&, const juce::String&, const juce::String&) {}

void Player::unload() {}

void Player::togglePlay() {}

} // namespace sx::ui
