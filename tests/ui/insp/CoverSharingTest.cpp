/*
 * Checks that equal covers are held in one buffer and decoded once, from reading the files through
 * the thumbnails to the undo steps. Tagged files are written to a temporary folder and listed with
 * addFiles; their covers are then decoded in the background, so a test waits with decodesDone
 * before it reads those thumbnails. Covers set by a command are expected to show at once, without
 * waiting. Sharing is tested by identity, with sharesBufferWith for the encoded bytes and the
 * pixel pointer for decoded pictures, because equal content alone would not prove it.
 */
#include "InspHarness.h"

#include "sheet/TagFile.h"
#include "support/TaggedFiles.h"
#include "ui/insp/InspTitles.h"

namespace
{

using sxtest::Inspector;

// Audio files in dir, each carrying the cover of its name (no cover when empty).
void writeTracks (const sxtest::TempDir& dir, const std::vector<std::pair<const char*, sx::CoverArt>>& tracks)
{
    for (const auto& [name, cover] : tracks)
    {
        const auto file = sxtest::makeAudioFile (dir.get(), name);
        sx::TagSheet sheet;
        sheet.fields[sx::Title] = name;
        sheet.cover = cover;
        juce::String error;
        // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test
        // carries on after a failure here.
        ASSERT_TRUE (sx::writeTagSheet (file, sheet, error)) << error;
    }
}

bool decodesDone (Inspector& t)
{
    // Results come back as messages, so waiting has to pump them; merely sleeping would never
    // empty the list.
    return sxtest::pumpUntil ([&] { return t.a.coverDecodesUnderWay().empty(); });
}

juce::Colour middleOf (const juce::Image& image)
{
    // The middle is far from the edges, where scaling could blend colours.
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}

TEST (CoverSharing, AnAlbumCoverReadFromSeveralFilesIsHeldAndDecodedOnce)
{
    sxtest::TempDir dir;
    const auto red = sxtest::pngCover (200, 100, juce::Colours::red);
    writeTracks (dir, {{"a.wav", red}, {"b.wav", red}, {"c.wav", sxtest::pngCover (60, 60, juce::Colours::green)}});
    Inspector t;
    t.main.addFiles ({dir.get()});
    ASSERT_EQ (t.a.tracks().size(), 3u);
    auto& a = *t.a.tracks()[0];
    auto& b = *t.a.tracks()[1];
    auto& c = *t.a.tracks()[2];
    EXPECT_TRUE (a.data.fileSheet.cover.data.sharesBufferWith (b.data.fileSheet.cover.data));
    // The sheet being edited and the sheet as read from the file share one block too, across both
    // tracks.
    EXPECT_TRUE (a.data.sheet.cover.data.sharesBufferWith (b.data.fileSheet.cover.data));
    EXPECT_FALSE (a.data.sheet.cover.data.sharesBufferWith (c.data.sheet.cover.data));
    EXPECT_FALSE (a.data.hasUnsavedChanges());
    t.select (0); // the inspector takes the picture when its decode comes in

    ASSERT_TRUE (decodesDone (t));
    ASSERT_TRUE (a.thumbnail.isValid());
    // The thumbnail fits a box of 80 and keeps its proportions: 200 x 100 becomes 80 x 40.
    EXPECT_EQ (a.thumbnail.getWidth(), 80);
    EXPECT_EQ (a.thumbnail.getHeight(), 40);
    EXPECT_EQ (a.thumbnail.getPixelData(), b.thumbnail.getPixelData()); // one decode for both
    EXPECT_EQ (middleOf (a.thumbnail), juce::Colours::red);
    EXPECT_EQ (middleOf (c.thumbnail), juce::Colours::green);
    // Small covers are enlarged to the same box: 60 x 60 becomes 80 x 80.
    EXPECT_EQ (c.thumbnail.getHeight(), 80);
    ASSERT_TRUE (t.a.coverView().image.isValid());
    EXPECT_EQ (middleOf (t.a.coverView().image), juce::Colours::red);
    EXPECT_TRUE (t.a.cropButton().isEnabled());
}

TEST (CoverSharing, ADamagedCoverSharedByTwoTracksNeitherCrashesNorShows)
{
    sxtest::TempDir dir;
    auto damaged = sxtest::pngCover (64, 64);
    // A PNG's signature takes 8 bytes and its header chunk 25, so 40 bytes hold the stated size of
    // 64 x 64 and 7 bytes more, but no pixels.
    damaged.data.setSize (40); // a header and part of the data
    writeTracks (dir, {{"a.wav", damaged}, {"b.wav", damaged}});
    Inspector t;
    t.main.addFiles ({dir.get()});
    ASSERT_EQ (t.a.tracks().size(), 2u);
    ASSERT_TRUE (decodesDone (t));
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_FALSE (t.a.tracks()[(size_t)row]->thumbnail.isValid()) << row;
        // The damaged bytes stay in the sheet as they were read; failing to decode them must not
        // drop them.
        EXPECT_EQ (t.a.tracks()[(size_t)row]->data.sheet.cover.data.getSize(), 40u) << row;
        t.select (row);
        EXPECT_FALSE (t.a.coverView().image.isValid()) << row;
        EXPECT_FALSE (t.a.cropButton().isEnabled()) << row;
        juce::Image canvas (juce::Image::ARGB, 460, 300, true);
        juce::Graphics g (canvas);
        t.a.inspTitles()->paint (g); // the size check counts it as 0 x 0
    }
}

TEST (CoverSharing, UndoKeepsTheSharedCoverAndRestoresAReplacedOne)
{
    Inspector t;
    auto& first = t.add ("uno");
    auto& second = t.add ("dos");
    t.select (0);
    // Tracks from add() are marked by default, so this cover goes to both of them although only
    // the first is selected.
    t.main.setCover (sxtest::pngCover (40, 40, juce::Colours::red));
    const auto red = first.data.sheet.cover;
    const auto redThumbnail = first.thumbnail.getPixelData();
    EXPECT_TRUE (second.data.sheet.cover.data.sharesBufferWith (red.data));

    t.main.setField (sx::Title, "otro"); // a text edit: its snapshot refers to the covers, it copies none
    const auto newestStep = t.a.undoStack().size() - 1;
    EXPECT_TRUE (t.a.undoStack().back().covers.trackIds.empty());
    for (auto* track : {&first, &second})
        EXPECT_TRUE (t.a.sheetInUndoStep (newestStep, *track).cover.data.sharesBufferWith (red.data));
    t.main.undo();
    EXPECT_EQ (first.data.sheet.fields[sx::Title], "uno");
    EXPECT_TRUE (first.data.sheet.cover.data.sharesBufferWith (red.data));
    // The same pixel pointer shows that undoing a text edit leaves the thumbnail alone instead of
    // decoding the cover again.
    EXPECT_EQ (first.thumbnail.getPixelData(), redThumbnail);

    t.main.setCover (sxtest::pngCover (40, 40, juce::Colours::blue));
    EXPECT_EQ (middleOf (second.thumbnail), juce::Colours::blue);
    // This compares the bytes, not the buffer: the new cover must not have been written over the
    // old one.
    EXPECT_TRUE (red.data == t.a.sheetInUndoStep (newestStep, second).cover.data); // the old picture, untouched
    t.main.undo();
    for (auto* track : {&first, &second})
    {
        EXPECT_TRUE (track->data.sheet.cover.data.sharesBufferWith (red.data));
        EXPECT_EQ (middleOf (track->thumbnail), juce::Colours::red);
    }
    EXPECT_EQ (middleOf (t.a.coverView().image), juce::Colours::red);
}

TEST (CoverSharing, ABackgroundDecodeNeverReplacesACoverChangedMeanwhile)
{
    sxtest::TempDir dir;
    const auto red = sxtest::pngCover (30, 30, juce::Colours::red);
    writeTracks (dir, {{"a.wav", red}, {"b.wav", red}});
    {
        Inspector t;
        t.main.addFiles ({dir.get()});
        ASSERT_EQ (t.a.tracks().size(), 2u);
        // With no track marked, the removal below reaches only the selected one, and the other
        // still has to receive its decoded cover.
        for (auto& track : t.a.tracks())
            track->data.marked = false;
        t.select (0);
        // No messages are pumped between addFiles and this call, so the result of the decode
        // cannot have been delivered yet.
        t.main.removeCover(); // before the file's cover is decoded
        ASSERT_TRUE (decodesDone (t));
        EXPECT_FALSE (t.a.tracks()[0]->thumbnail.isValid());
        EXPECT_EQ (middleOf (t.a.tracks()[1]->thumbnail), juce::Colours::red);

        t.main.addFiles ({dir.get()}); // nothing new; then a view that goes with decodes still under way
        writeTracks (dir, {{"c.wav", sxtest::pngCover (30, 30, juce::Colours::green)}});
        t.main.addFiles ({dir.get()});
    }
    // The inner block has already destroyed the view, while the folder lives on until the test
    // ends. Pumping now gives late results their chance to arrive.
    sxtest::pumpFor (50); // a result posted for the view that is gone is dropped
}

} // namespace
