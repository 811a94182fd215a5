/*
 * Tests the player component: its time text, the mapping from clicks to times, and loading,
 * playing, seeking and unloading real files. PlayerFixture chooses the ALSA output first, then
 * creates the player at a fixed width, so that pixel positions translate into exact times. Loading
 * and the end of playback are followed by pumping messages until the player reports them. The
 * checks after a play command run at once, because the null device gets through the whole file in
 * a fraction of a second.
 */
#include "ui/player/Player.h"
#include "platform/PlatformAudioFormats.h"
#include "support/AlsaOutput.h"
#include "support/AudioFixtures.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using sx::ui::Player;

// ALSA's null device takes samples as fast as they come, about a thousand times real time: a minute of audio
// lasts some 60 ms, long enough for the checks that follow a command at once, never for a wait.
constexpr double fileSeconds = 60.0;

juce::File writeWav (const sxtest::TempDir& dir, const juce::String& name)
{
    juce::WavAudioFormat wav;
    const auto file = dir.file (name);
    // 22050 × 60 gives 1,323,000 samples, mono and 16 bit. EXPECT is used because ASSERT can only
    // leave functions that return void.
    EXPECT_TRUE (sxtest::writeSignalFile (wav, file, 22050.0, 1, 16, (juce::int64) (22050 * fileSeconds)));
    return file;
}

// The x of a time on the test player's 1000 px waveform.
float xFor (double seconds)
{
    // The reverse of the player's own mapping: 30 of 60 seconds give 340 + 0.5 × 1000 = 840, the
    // middle of the waveform.
    return (float)(340.0 + seconds / fileSeconds * 1000.0);
}

// How many of this process's descriptors have the file open.
int openHandles (const juce::File& file)
{
    int count = 0;
    // Linux lists each open descriptor here as a symbolic link to what it has open. The same file
    // opened twice counts twice.
    for (const auto& link : juce::File ("/proc/self/fd").findChildFiles (juce::File::findFiles, false))
    {
        char target[4096];
        // readlink does not terminate the text, so its return value serves as the length. A failed
        // call gives -1 and is passed over, which happens when a descriptor closes after the
        // listing was made.
        const auto n = ::readlink (link.getFullPathName().toRawUTF8(), target, sizeof (target) - 1);
        if (n > 0 && juce::String::fromUTF8 (target, (int)n) == file.getFullPathName())
            ++count;
    }
    return count;
}

// The member order matters. output comes first, so the device setup is in place before the player
// opens it, and player comes after formats and dir, so it is destroyed before the things it uses.
struct PlayerFixture
{
    explicit PlayerFixture (sxtest::AlsaOutput::Kind kind = sxtest::AlsaOutput::nullDevice)
        : output (kind)
    {
        formats.registerBasicFormats();
        player = std::make_unique<Player> (formats);
        player->setSize (1480, 110); // a 1000 px waveform: x 340 to 1340
    }

    void loadWav (const juce::String& name = "tema.wav")
    {
        file = writeWav (dir, name);
        player->load (formats, file, "Luz", "Ana");
        // The length may become known only after messages have been handled, so this pumps until
        // it is there. A failure leaves only this method; the calling test goes on.
        ASSERT_TRUE (sxtest::pumpUntil ([this] { return player->getLengthSeconds() > 0.0; }));
    }

    sxtest::AlsaOutput output;
    sxtest::TempDir dir;
    juce::AudioFormatManager formats;
    std::unique_ptr<Player> player;
    juce::File file;
};

// Builds a single click at a point given in the component's own coordinates. Press position and
// current position are the same, so the event does not look like a drag.
juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, juce::Time::getCurrentTime(), {x, y},
                             juce::Time::getCurrentTime(), 1, false);
}

TEST (PlayerTime, TextIsPositionSlashLength)
{
    struct Case
    {
        double position, length;
        const char* text;
    };
    // Times are rounded to the nearest second: 2.5 shows as 00:03 and 59.5 as 01:00. Minutes run
    // on past the hour, so 6000 seconds give 100:00, and a negative position shows as zero.
    const Case cases[] = {
        {0.0, 0.0, "00:00 / 00:00"},        {0.49, 2.5, "00:00 / 00:03"}, {59.5, 61.0, "01:00 / 01:01"},
        {3599.0, 6000.0, "59:59 / 100:00"}, {-1.0, 1.0, "00:00 / 00:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::ui::playerTimeText (c.position, c.length), c.text) << c.position << " " << c.length;
}

TEST (PlayerSeek, ClickPositionMapsOntoTheWaveform)
{
    // Width 1480: the waveform runs from 340 to 1340, the seek zone from 336 to 1344.
    struct Case
    {
        float x;
        double length;
        std::optional<double> time;
    };
    // At x 840 the time is (840 - 340) / 1000 × 10 = 5 seconds. The four pixels on either side of
    // the waveform still count but are held to its ends, so 339 gives 0 and 1344 gives 10. With a
    // length of 0 there is no time to seek to, even in the middle.
    const Case cases[] = {
        {335.0f, 10.0, std::nullopt}, {336.0f, 10.0, 0.0},           {339.0f, 10.0, 0.0},
        {340.0f, 10.0, 0.0},          {840.0f, 10.0, 5.0},           {1340.0f, 10.0, 10.0},
        {1344.0f, 10.0, 10.0},        {1345.0f, 10.0, std::nullopt}, {840.0f, 0.0, std::nullopt},
    };
    for (const auto& c : cases)
    {
        const auto t = sx::ui::seekTimeForX (c.x, 1480, c.length);
        ASSERT_EQ (t.has_value(), c.time.has_value()) << c.x;
        if (t)
            EXPECT_NEAR (*t, *c.time, 1e-6) << c.x;
    }
}

TEST (Player, NothingLoadedShowsThePromptAndIgnoresClicks)
{
    PlayerFixture f;
    EXPECT_TRUE (f.player->getTitle().isEmpty());
    EXPECT_EQ (f.player->getLengthSeconds(), 0.0);
    f.player->togglePlay();
    f.player->mouseDown (mouseAt (*f.player, 700.0f, 55.0f));
    EXPECT_FALSE (f.player->isPlaying());
    EXPECT_FALSE (f.player->canPlay());
    // The baseline is drawn without a waveform or time.
    const auto image = f.player->createComponentSnapshot (f.player->getLocalBounds(), false);
    EXPECT_EQ (image.getPixelAt (700, 55), juce::Colour (0xff2c2c34));
    // Fifteen pixels above the baseline only the background may show, where a loaded waveform
    // could have drawn.
    EXPECT_EQ (image.getPixelAt (700, 40), juce::Colour (0xff202026));
}

TEST (Player, PlaysStopsAndSeeksOnTheNullDevice)
{
    PlayerFixture f;
    ASSERT_TRUE (f.player->hasOutputDevice());
    f.loadWav();
    EXPECT_TRUE (f.player->canPlay());
    EXPECT_EQ (f.player->getTitle(), "Luz");
    EXPECT_EQ (f.player->getSubtitle(), "Ana");
    EXPECT_NEAR (f.player->getLengthSeconds(), fileSeconds, 0.01);
    EXPECT_EQ (f.player->getPositionSeconds(), 0.0);

    // A click in the button's square, outside its circle, plays; the next one stops.
    f.player->mouseDown (mouseAt (*f.player, 21.0f, 55.0f + 25.0f));
    EXPECT_TRUE (f.player->isPlaying());
    // Follows the start without pumping, since the null device would otherwise soon reach the end
    // of the file.
    f.player->togglePlay();
    EXPECT_FALSE (f.player->isPlaying());
    const double stoppedAt = f.player->getPositionSeconds();
    // A loose bound, as the speed of the null device varies. It only shows that the stop came well
    // before the end.
    EXPECT_LT (stoppedAt, 30.0);
    sxtest::pumpFor (100);
    EXPECT_EQ (f.player->getPositionSeconds(), stoppedAt);

    // Seeking by click and by drag; outside the zone nothing moves.
    f.player->mouseDown (mouseAt (*f.player, xFor (30.0), 55.0f));
    EXPECT_NEAR (f.player->getPositionSeconds(), 30.0, 0.01);
    // x 338 lies in the margin left of the waveform, so the drag is held to 0.
    f.player->mouseDrag (mouseAt (*f.player, 338.0f, 55.0f));
    EXPECT_NEAR (f.player->getPositionSeconds(), 0.0, 0.01);
    f.player->mouseDown (mouseAt (*f.player, 1344.0f, 55.0f));
    // One pixel outside the seek zone. The position must stay at the end, where the click before
    // has put it.
    f.player->mouseDown (mouseAt (*f.player, 335.0f, 55.0f));
    EXPECT_NEAR (f.player->getPositionSeconds(), fileSeconds, 0.01);

    // Played from there it runs to the end and stops by itself.
    f.player->mouseDown (mouseAt (*f.player, xFor (50.0), 55.0f));
    f.player->togglePlay();
    // No stop command is given here; the player has to notice the end of the file by itself.
    EXPECT_TRUE (sxtest::pumpUntil ([&] { return !f.player->isPlaying(); }));
    EXPECT_NEAR (f.player->getPositionSeconds(), fileSeconds, 0.05);
}

TEST (Player, PlayNearTheEndRestartsFromTheBeginning)
{
    PlayerFixture f;
    ASSERT_TRUE (f.player->hasOutputDevice());
    f.loadWav();

    // 0.04 seconds before the end counts as finished, so play starts over; 0.06 seconds, tried
    // below, does not. The limit lies between the two, and a position under 30 tells a restart
    // from playing on at 59.96.
    f.player->seekToX (xFor (fileSeconds - 0.04));
    f.player->togglePlay();
    EXPECT_LT (f.player->getPositionSeconds(), 30.0);
    f.player->togglePlay();

    f.player->seekToX (xFor (fileSeconds - 0.06));
    f.player->togglePlay();
    // The extra hundredth of a second leaves room for rounding in the seek.
    EXPECT_GE (f.player->getPositionSeconds(), fileSeconds - 0.07);
}

TEST (Player, LoadingTheSameFileOnlyChangesTheTexts)
{
    PlayerFixture f;
    ASSERT_TRUE (f.player->hasOutputDevice());
    f.loadWav();
    f.player->seekToX (xFor (20.0));
    f.player->togglePlay();

    // The same file again: the new texts must be taken over without touching playback or position.
    f.player->load (f.formats, f.file, "Luz (nuevo)", "Ana y Bea");
    EXPECT_TRUE (f.player->isPlaying());
    EXPECT_GE (f.player->getPositionSeconds(), 19.99); // not back at 0
    EXPECT_EQ (f.player->getTitle(), "Luz (nuevo)");
    EXPECT_EQ (f.player->getSubtitle(), "Ana y Bea");

    // Another file starts stopped at 0.
    const auto other = writeWav (f.dir, "otro.wav");
    // A different file replaces the first while that one may still be playing, so the player has
    // to stop and go back to 0 by itself.
    f.player->load (f.formats, other, "Otro", "");
    EXPECT_FALSE (f.player->isPlaying());
    EXPECT_EQ (f.player->getPositionSeconds(), 0.0);
    EXPECT_EQ (f.player->getLoadedFile(), other);
}

TEST (Player, UnloadWhilePlayingStopsAndReleasesTheFile)
{
    PlayerFixture f;
    f.loadWav();
    f.player->togglePlay();
    // Shows that the helper does see the file while it is loaded; without this the zero further
    // down would prove nothing.
    EXPECT_GT (openHandles (f.file), 0);

    f.player->unload();
    EXPECT_FALSE (f.player->isPlaying());
    EXPECT_FALSE (f.player->canPlay());
    EXPECT_EQ (f.player->getLoadedFile(), juce::File());
    EXPECT_TRUE (f.player->getTitle().isEmpty());
    EXPECT_EQ (f.player->getLengthSeconds(), 0.0);
    // Checked without pumping first: the file must already be closed when unload() returns, not at
    // some later message.
    EXPECT_EQ (openHandles (f.file), 0);
}

TEST (Player, AnUnreadableFileShowsItsTitleButCannotPlay)
{
    PlayerFixture f;
    const auto bogus = f.dir.file ("roto.wav");
    // Has the right extension but plain text inside, so the file is found and yet cannot be opened
    // as audio.
    bogus.replaceWithText ("no es audio");
    f.player->load (f.formats, bogus, "Roto", "");
    EXPECT_EQ (f.player->getTitle(), "Roto");
    EXPECT_FALSE (f.player->canPlay());
    f.player->togglePlay();
    EXPECT_FALSE (f.player->isPlaying());
    EXPECT_EQ (f.player->getLengthSeconds(), 0.0);
}

TEST (Player, PlaysM4AThroughThePlatformFormats)
{
    PlayerFixture f;
    // Registered after the player was created. That is early enough, because load() is handed the
    // same format manager again.
    sx::registerPlatformAudioFormats (f.formats);
    const auto file = sxtest::fixture ("noise-aac.m4a");
    f.player->load (f.formats, file, "Ruido", "");
    EXPECT_TRUE (f.player->canPlay());
    EXPECT_TRUE (sxtest::pumpUntil ([&] { return f.player->getLengthSeconds() > 0.0; }));
    f.player->togglePlay();
    // A moving position shows that the file is really being decoded and played, not merely opened.
    EXPECT_TRUE (sxtest::pumpUntil ([&] { return f.player->getPositionSeconds() > 0.05; }));
    f.player->unload();
    EXPECT_EQ (openHandles (file), 0);
}

TEST (Player, WithoutAnOutputDeviceItStaysSilent)
{
    PlayerFixture f (sxtest::AlsaOutput::noDevice);
    if (f.player->hasOutputDevice())
        GTEST_SKIP() << "ALSA found a sound card besides the default";
    f.loadWav();
    // canPlay() depends on the loaded file and not on the device, so it is true here although play
    // will not start.
    EXPECT_TRUE (f.player->canPlay());
    // Starting would leave a transport that never moves and a stop that waits for a callback that never comes.
    f.player->togglePlay();
    EXPECT_FALSE (f.player->isPlaying());
    f.player->unload();
}

TEST (Player, WithoutAnOutputDeviceItSaysSoAndStillSeeks)
{
    PlayerFixture f (sxtest::AlsaOutput::noDevice);
    if (f.player->hasOutputDevice())
        GTEST_SKIP() << "ALSA found a sound card besides the default";
    int told = 0;
    f.player->onNoOutputDevice = [&] { ++told; };
    f.player->togglePlay(); // nothing to play: nothing to say
    EXPECT_EQ (told, 0);

    f.loadWav();
    f.player->togglePlay();
    // One notice for the one attempt with a file loaded.
    EXPECT_EQ (told, 1);
    EXPECT_FALSE (f.player->isPlaying());
    f.player->mouseDown (mouseAt (*f.player, xFor (30.0), 55.0f));
    // Seeking works on the loaded file and needs no device.
    EXPECT_NEAR (f.player->getPositionSeconds(), 30.0, 0.1);
    f.player->unload();
}

} // namespace
