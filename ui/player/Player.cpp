#include "ui/player/Player.h"

#include "sheet/TagSheet.h"
#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"

namespace sx::ui
{

namespace
{
    // The strip's geometry; the waveform runs from x 340 to W - 140.
    constexpr int buttonX = 20, buttonSize = 52;
    constexpr int waveLeft = 340, waveRightMargin = 140, waveTop = 28;
    constexpr int seekSlack = 4;

    int waveWidth (int width)
    {
        return width - waveLeft - waveRightMargin;
    }
} // namespace

juce::String playerTimeText (double positionSeconds, double lengthSeconds)
{
    return formatMinutesSeconds (positionSeconds) + " / " + formatMinutesSeconds (lengthSeconds);
}

std::optional<double> seekTimeForX (float x, int width, double lengthSeconds)
{
    if (!(lengthSeconds > 0.0))
        return {};
    const int wave = waveWidth (width);
    if (x < (float)(waveLeft - seekSlack) || x > (float)(wave + waveLeft + seekSlack))
        return {};
    const float fraction = (x - (float)waveLeft) / (float)wave;
    return juce::jlimit (0.0, lengthSeconds, lengthSeconds * (double)fraction);
}

Player::Player (juce::AudioFormatManager& formats)
    : thumbnail (512, formats, thumbnailCache)
{
    thumbnail.addChangeListener (this);
    // Without a sound card this leaves no current device and often no error text: hasOutputDevice() tells.
    deviceManager.initialiseWithDefaultDevices (0, 2);
    sourcePlayer.setSource (&transport);
    deviceManager.addAudioCallback (&sourcePlayer);
    startTimer (33);
}

Player::~Player()
{
    transport.setSource (nullptr);
    deviceManager.removeAudioCallback (&sourcePlayer);
    sourcePlayer.setSource (nullptr);
    thumbnail.removeChangeListener (this);
}

void Player::releaseSource()
{
    transport.stop();
    transport.setSource (nullptr);
    readerSource = nullptr;
}

void Player::load (juce::AudioFormatManager& formats, const juce::File& file, const juce::String& newTitle,
                   const juce::String& newSubtitle)
{
    if (file == loadedFile)
    {
        title = newTitle;
        subtitle = newSubtitle;
        repaint();
        return;
    }

    releaseSource();
    loadedFile = file;
    title = newTitle;
    subtitle = newSubtitle;

    if (auto* reader = formats.createReaderFor (file))
    {
        const double rate = reader->sampleRate;
        readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader, true);
        // No read-ahead: the device callback reads straight from the file; the transport resamples to the device.
        transport.setSource (readerSource.get(), 0, nullptr, rate);
        // A device prepares the transport at its own rate; without one the file's rate lets seeking work.
        if (!hasOutputDevice())
            transport.prepareToPlay (512, rate);
        thumbnail.setSource (new juce::FileInputSource (file));
    }
    else
    {
        thumbnail.clear();
    }
    repaint();
}

void Player::unload()
{
    releaseSource();
    loadedFile = juce::File();
    thumbnail.clear(); // also lets go of the waveform reader's file
    title.clear();
    subtitle.clear();
    repaint();
}

void Player::togglePlay()
{
    if (readerSource == nullptr)
        return;
    // Without an output device the transport would never advance, and stopping it would wait for an audio
    // callback that never comes: the player stays silent instead.
    if (!hasOutputDevice())
    {
        if (onNoOutputDevice)
            onNoOutputDevice();
        return;
    }

    if (transport.isPlaying())
    {
        transport.stop();
    }
    else
    {
        if (transport.getCurrentPosition() >= transport.getLengthInSeconds() - 0.05)
            transport.setPosition (0.0);
        transport.start();
    }
    repaint();
}

void Player::seekToX (float x)
{
    if (const auto t = seekTimeForX (x, getWidth(), thumbnail.getTotalLength()))
    {
        transport.setPosition (*t); // at the rate the device or, without one, load() prepared it for
        repaint();
    }
}

double Player::getPositionSeconds() const
{
    return transport.getCurrentPosition();
}

double Player::getLengthSeconds() const
{
    return thumbnail.getTotalLength();
}

void Player::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int cy = h / 2;

    g.fillAll (palette::headerBackground);
    g.setColour (palette::darkOutline);
    g.fillRect (0, 0, w, 1);

    const auto button = juce::Rectangle<float> ((float)buttonX, (float)(cy - 26), (float)buttonSize, (float)buttonSize);
    g.setGradientFill (juce::ColourGradient (palette::accent, button.getX(), button.getY(), palette::pink,
                                             button.getRight(), button.getBottom(), false));
    g.fillEllipse (button);

    g.setColour (juce::Colours::white);
    if (transport.isPlaying())
    {
        g.fillRect (39, cy - 8, 5, 16);
        g.fillRect (48, cy - 8, 5, 16);
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle (41.0f, (float)(cy - 9), 41.0f, (float)(cy + 9), 56.0f, (float)cy);
        g.fillPath (triangle);
    }

    brin::SharedGfx::drawText (g, title.isEmpty() ? juce::String ("Elige un tema para escucharlo") : title,
                               {92.0f, 34.0f, 230.0f, 20.0f}, 14.0f, 1, palette::brightText,
                               juce::Justification::centredLeft, 0.0f);
    brin::SharedGfx::drawText (g, subtitle, {92.0f, 56.0f, 230.0f, 18.0f}, 11.0f, 0, palette::dimText,
                               juce::Justification::centredLeft, 0.0f);

    const int wave = waveWidth (w);
    const double length = thumbnail.getTotalLength();
    if (length > 0.0)
    {
        const auto area = juce::Rectangle<int> (waveLeft, waveTop, wave, h - 56);
        const double position = transport.getCurrentPosition();
        const float px = (float)(waveLeft + position / length * wave);
        const int split = juce::roundToInt (px);

        // One thumbnail, drawn twice under two clips: played part bright, the rest dim.
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area.withRight (split));
            g.setColour (palette::softAccent);
            thumbnail.drawChannel (g, area, 0.0, length, 0, 1.0f);
        }
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area.withLeft (split));
            g.setColour (palette::waveformRest);
            thumbnail.drawChannel (g, area, 0.0, length, 0, 1.0f);
        }

        g.setColour (juce::Colours::white);
        g.fillRect (juce::Rectangle<float> (px - 1.0f, 22.0f, 2.0f, (float)(h - 56 + 12)));

        g.setFont (brin::SharedGfx::font (11.5f, 0));
        g.setColour (palette::dimText);
        g.drawText (playerTimeText (position, length), juce::Rectangle<int> (w - 120, 40, 104, 20),
                    juce::Justification::centredRight, true);
    }
    else if (w - waveRightMargin > waveLeft)
    {
        g.setColour (palette::editorOutline);
        g.fillRect (waveLeft, (int)((h - 56) / 2.0 + waveTop), wave, 1);
    }
}

void Player::mouseDown (const juce::MouseEvent& e)
{
    const int cy = getHeight() / 2;
    // The button's whole square counts, not only its circle.
    if (e.x >= buttonX && e.x < buttonX + buttonSize && e.y >= cy - 26 && e.y < cy + 26)
        togglePlay();
    else
        seekToX ((float)e.x);
}

void Player::mouseDrag (const juce::MouseEvent& e)
{
    seekToX ((float)e.x);
}

void Player::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void Player::timerCallback()
{
    // Repaints only while playing, and once more after it stops.
    const bool playing = transport.isPlaying();
    if (playing || wasPlaying)
        repaint();
    wasPlaying = playing;
}

} // namespace sx::ui
