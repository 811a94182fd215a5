#include "InspHarness.h"

#include "ui/insp/InspTitles.h"

namespace
{

using sxtest::Inspector;

// Places the inspector content and its rows as the main view's layout does.
void layOut (Inspector& t)
{
    int y = 334;
    for (auto& row : t.a.fieldRows())
    {
        if (row->fieldIndex == sx::Producer || row->fieldIndex == sx::Bpm)
            y += 42;
        row->setBounds (14, y, 430, 32);
        y += 39;
    }
    t.a.inspectorContent().setSize (460, y + 132);
    t.a.inspTitles()->setBounds (0, 0, 460, y + 132);
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) < 8 && std::abs (p.getGreen() - colour.getGreen()) < 8 &&
                std::abs (p.getBlue() - colour.getBlue()) < 8 && p.getAlpha() > 200)
                ++count;
        }
    return count;
}

juce::Image paint (Inspector& t)
{
    auto& titles = *t.a.inspTitles();
    juce::Image image (juce::Image::ARGB, titles.getWidth(), titles.getHeight(), true);
    juce::Graphics g (image);
    titles.paint (g);
    return image;
}

TEST (InspTitles, CoverCheckReadoutsAndWarningFollowTheCurrentTrack)
{
    Inspector t;
    layOut (t);
    auto& track = t.add ("uno");
    track.data.sheet.cover = sxtest::pngCover (1399, 1399);
    track.data.analysis.ok = true;
    track.data.analysis.truePeakDb = 0.3f;
    const juce::Colour red (0xffe5484d), green (0xff3fb27f);
    const juce::Rectangle<int> checkLine (262, 240, 200, 16), warningLine (20, 1042 + 22 + 26 + 62, 420, 16),
        readouts (20, 1042 + 22 + 26, 420, 56);

    // Marked but not selected: no cover line, no readout values, no warning.
    auto image = paint (t);
    EXPECT_EQ (countPixels (image, checkLine, red), 0);
    EXPECT_EQ (countPixels (image, warningLine, red), 0);
    EXPECT_GT (countPixels (image, readouts, juce::Colour (0xff121216)), 1000); // the boxes are drawn anyway

    t.select (0);
    image = paint (t);
    EXPECT_GT (countPixels (image, checkLine, red), 10);
    EXPECT_GT (countPixels (image, warningLine, red), 10);
    EXPECT_GT (countPixels (image, readouts, red), 10); // the TRUE PEAK value

    track.data.sheet.cover = sxtest::pngCover (3000, 3000);
    track.data.analysis.truePeakDb = -1.0f;
    image = paint (t);
    EXPECT_GT (countPixels (image, checkLine, green), 10);
    EXPECT_EQ (countPixels (image, warningLine, red), 0);
    EXPECT_EQ (countPixels (image, warningLine, juce::Colour (0xffd6b44a)), 0);
}

TEST (InspTitles, ADamagedCoverInAFileNeitherCrashesNorShows)
{
    Inspector t;
    layOut (t);
    auto& track = t.add ("uno");
    auto cover = sxtest::pngCover (64, 64);
    cover.data.setSize (40); // a header and part of the data, as a damaged tag could hold
    track.data.sheet.cover = cover;
    t.select (0);
    t.main.refreshList(); // the thumbnail, the inspector's cover and the size check all decode it
    EXPECT_FALSE (track.thumbnail.isValid());
    EXPECT_FALSE (t.a.coverView().image.isValid());
    const auto image = paint (t);
    EXPECT_GT (countPixels (image, {262, 240, 200, 16}, juce::Colour (0xffe5484d)), 10); // counts as 0 x 0
}

} // namespace
