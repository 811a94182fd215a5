#include "support/MainFixture.h"
#include "ui/insp/FieldRow.h"
#include "ui/insp/InspTitles.h"
#include "ui/player/Player.h"

#include <gtest/gtest.h>

namespace
{

using sx::ui::MainTestAccess;
using Rect = juce::Rectangle<int>;

// The fixture under the name these tests use; v.a reaches the members.
struct View : sxtest::MainFixture
{
    sx::ui::MainTestAccess& a = access;
};

juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Pixels in the area whose red exceeds their blue by a margin: the amber of the unsaved count.
int warmPixels (const juce::Image& image, Rect area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            count += p.getRed() - p.getBlue() > 60 ? 1 : 0;
        }
    return count;
}

// Pixels whose blue exceeds their green by a margin: the violet of a status message.
int violetPixels (const juce::Image& image, Rect area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            count += p.getBlue() - p.getGreen() > 40 ? 1 : 0;
        }
    return count;
}

TEST (MainLayoutView, CaptionsAndTheSearchBoxFollowTheWidth)
{
    View v;
    auto& a = v.a;
    a.searchBox().setText ("noche", false);
    const struct
    {
        int width;
        const char *analyse, *rename, *fromName;
        double symbolHeight;
        bool search;
    } cases[] = {
        {1499, "⟳", "Aa", "⇢", 16.0, true},
        {1500, "⟳  Analizar", "Aa  Renombrar", "⇢  Desde nombre", 12.5, false},
        {1280, "⟳", "Aa", "⇢", 16.0, false},
        {1600, "⟳  Analizar", "Aa  Renombrar", "⇢  Desde nombre", 12.5, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        v.main.setSize (c.width, 1000);
        EXPECT_EQ (a.analyseButton().getButtonText(), juce::String::fromUTF8 (c.analyse));
        EXPECT_EQ (a.renameButton().getButtonText(), juce::String::fromUTF8 (c.rename));
        EXPECT_EQ (a.fromNameButton().getButtonText(), juce::String::fromUTF8 (c.fromName));
        EXPECT_EQ ((double)a.analyseButton().getProperties()["fs"], c.symbolHeight);
        EXPECT_EQ ((double)a.fromNameButton().getProperties()["fs"], c.symbolHeight);
        EXPECT_FALSE (a.renameButton().getProperties().contains ("fs"));
        EXPECT_EQ (a.searchBox().isVisible(), c.search);
        EXPECT_EQ (a.searchBox().getText(), "noche"); // hiding keeps the text
        EXPECT_EQ (a.menuButton().getBounds(), Rect (c.width - 194, 18, 40, 38));
    }
}

TEST (MainLayoutView, EveryChildGetsItsPlace)
{
    View v;
    auto& a = v.a;
    v.main.setSize (1280, 760);
    EXPECT_EQ (a.table().getBounds(), Rect (0, 74, 810, 546));
    EXPECT_EQ (a.player()->getBounds(), Rect (0, 620, 810, 110));
    EXPECT_EQ (a.inspectorViewport().getBounds(), Rect (810, 74, 470, 442));
    EXPECT_EQ (a.selectAllCheck().getBounds(), Rect (12, 84, 16, 16));
    EXPECT_EQ (a.exportButton().getBounds(), Rect (830, 680, 430, 40));
    EXPECT_EQ (a.exportProgressBar().getBounds(), a.exportButton().getBounds());
    EXPECT_EQ (a.folderButton().getBounds(), Rect (1218, 638, 42, 32));

    EXPECT_EQ (a.inspectorContent().getWidth(), 460);
    EXPECT_EQ (a.inspectorContent().getHeight(), 1174);
    EXPECT_EQ (a.inspTitles()->getBounds(), Rect (0, 0, 460, 1174));
    EXPECT_EQ (a.coverView().getBounds(), Rect (14, 40, 236, 236));
    EXPECT_EQ (a.removeCoverButton().getBounds(), Rect (262, 178, 182, 36));
    EXPECT_EQ (a.fieldRows()[sx::Producer]->getBounds(), Rect (14, 688, 430, 32));
    EXPECT_EQ (a.fieldRows()[sx::InitialKey]->getBounds(), Rect (14, 1003, 430, 32));

    // The viewport scrolls the content; a new layout does not scroll it back.
    a.inspectorViewport().setViewPosition (0, 200);
    v.main.setSize (1300, 760);
    EXPECT_EQ (a.inspectorViewport().getViewPositionY(), 200);
}

TEST (MainLayoutView, WithoutIconOrLogoNothingElseMoves)
{
    View v;
    auto& a = v.a;
    const auto with = snapshot (v.main);
    a.iconImage() = {};
    a.logoImage() = {};
    const auto without = snapshot (v.main);
    const Rect icon (16, 13, 48, 48), logo (1600 - 136, 20, 120, 34);
    int changedInside = 0;
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1600; ++x)
        {
            const bool inside = icon.contains (x, y) || logo.contains (x, y);
            if (with.getPixelAt (x, y) == without.getPixelAt (x, y))
                continue;
            ASSERT_TRUE (inside) << x << ", " << y;
            ++changedInside;
        }
    EXPECT_GT (changedInside, 0);
    // The header gradient shows where the images were.
    EXPECT_EQ (without.getPixelAt (40, 37), without.getPixelAt (300, 37));
}

TEST (MainLayoutView, TheFooterColoursTheUnsavedCountAndTheStatusMessage)
{
    View v;
    auto& a = v.a;
    const Rect unsavedArea (280, 970, 220, 30), messageArea (510, 970, 630, 30);
    EXPECT_EQ (warmPixels (snapshot (v.main), unsavedArea), 0); // "Todo guardado"

    v.addTrack ("/m/a.wav").data.sheet.fields[sx::Title] = "Cambiado";
    EXPECT_GT (warmPixels (snapshot (v.main), unsavedArea), 20);

    EXPECT_EQ (violetPixels (snapshot (v.main), messageArea), 0);
    a.statusText() = "Cambio deshecho";
    a.statusExpiry() = juce::Time::getMillisecondCounter() + 3500;
    EXPECT_GT (violetPixels (snapshot (v.main), messageArea), 20);
    a.statusExpiry() = juce::Time::getMillisecondCounter() - 1; // expired: back to the hint
    EXPECT_EQ (violetPixels (snapshot (v.main), messageArea), 0);
}

// Pixels of the area that differ from the panel behind it.
int inkedPixels (const juce::Image& image, Rect area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) != juce::Colour (0xff1a1a1f) ? 1 : 0;
    return count;
}

TEST (MainLayoutView, TheExampleNameShowsForTheSelectedTrackAndFollowsThePattern)
{
    View v;
    auto& a = v.a;
    v.addTracks ({"/m/tema.wav"});
    v.track (0).data.sheet.fields[sx::Title] = "Noche";
    const Rect example (1150, 790, 430, 12); // the format toggles begin two pixels above its bottom
    a.table().deselectAllRows();
    ASSERT_EQ (v.main.getCurrentTrack(), nullptr);
    EXPECT_EQ (inkedPixels (snapshot (v.main), example), 0); // nothing selected

    v.main.selectRow (0);
    const auto first = snapshot (v.main);
    EXPECT_GT (inkedPixels (first, example), 20);
    // Right-aligned: the text ends near the panel's right margin.
    EXPECT_GT (inkedPixels (first, example.withTrimmedLeft (380)), 0);

    a.settings().pattern = "{titulo} larguísimo";
    const auto second = snapshot (v.main);
    EXPECT_NE (inkedPixels (second, example), inkedPixels (first, example));
}

TEST (MainLayoutView, TheDropHintLiesOverTheTableAndLetsClicksThrough)
{
    View v;
    auto& a = v.a;
    auto& hint = a.dropHint();
    EXPECT_EQ (hint.getBounds(), a.table().getBounds());
    EXPECT_EQ (v.main.getIndexOfChildComponent (&hint), v.main.getIndexOfChildComponent (&a.table()) + 1);
    EXPECT_GT (v.main.getIndexOfChildComponent (&a.selectAllCheck()), v.main.getIndexOfChildComponent (&hint));
    v.main.setVisible (true); // the window shows it
    auto* hit = v.main.getComponentAt (400, 400);
    EXPECT_TRUE (hit == &a.table() || a.table().isParentOf (hit)); // clicks and drops reach the table

    // The box's middle line of text: the invitation, centred in the box under the header (y 126 to 844)...
    const auto empty = snapshot (v.main);
    EXPECT_GT (inkedPixels (empty, {18, 475, 1094, 20}), 50);
    EXPECT_EQ (inkedPixels (empty, {40, 200, 1050, 200}), 0);
    // ...and below the first row once there is one (y 184 to 844).
    v.addTracks ({"/m/a.wav"});
    const auto one = snapshot (v.main);
    EXPECT_GT (inkedPixels (one, {18, 504, 1094, 20}), 50);
    EXPECT_NE (inkedPixels (one, {18, 504, 1094, 20}), inkedPixels (empty, {18, 475, 1094, 20})); // "más temas"

    // The box lights up while files are dragged over the window.
    a.fileDragOver() = true;
    const auto over = snapshot (v.main);
    EXPECT_EQ (one.getPixelAt (100, 300), juce::Colour (0xff1a1a1f));
    EXPECT_NE (over.getPixelAt (100, 300), one.getPixelAt (100, 300));
}

} // namespace
