/*
 * Exercises the widgets without opening a window, by calling their mouse and drag handlers
 * directly and by painting them into off-screen images whose pixels are then compared. Callbacks
 * record into local variables, so a test can check how often they ran, with what, and what state
 * the widget was in at that moment. A widget needs its bounds set before it is painted, because
 * the image takes its size from them.
 */
#include "ui/widgets/Widgets.h"

#include "ui/look/Look.h"

#include <gtest/gtest.h>

namespace
{

// The event is a single click at (5, 5), with the component as both target and originator. Its
// modifiers are empty, so a handler that checked for a particular mouse button would not find one
// set.
juce::MouseEvent clickOn (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, now, {5.0f, 5.0f}, now, 1, false);
}

juce::Image snapshot (juce::Component& c)
{
    // The image starts fully transparent, so an alpha of 0 in a test means that nothing was
    // painted there. Image pixels match the component's local coordinates.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

TEST (IsImageFile, ExtensionsIgnoreCaseAndFolders)
{
    // Only the end of the file name counts: a dot in a folder name does not help, a second
    // extension hides the first, and a trailing space spoils the match. A bare ".png" still
    // passes.
    const std::pair<const char*, bool> cases[] = {
        {"/tmp/cover.jpg", true},
        {"/tmp/cover.JPEG", true},
        {"/tmp/Cover.Png", true},
        {"/tmp/cover.jpeg", true},
        {"/tmp/cover.gif", false},
        {"/tmp/cover.webp", false},
        {"/tmp/cover.png.txt", false},
        {"/tmp/cover", false},
        {"/tmp/fotos.viejas/cover", false},
        {"/tmp/fotos.png/cover", false},
        {"/tmp/.png", true},
        {"cover.jpg", true},
        {"", false},
        {"/tmp/cover.", false},
        {"/tmp/cover.jpg ", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ (sx::ui::isImageFile (path), expected) << path;
}

TEST (Check, ClickTogglesBeforeCallingOnChange)
{
    sx::ui::Check check;
    check.setBounds (0, 0, 30, 20);
    EXPECT_FALSE (check.ticked);

    std::vector<bool> seen;
    // Records the state as the callback sees it. If the toggle came after the call, the sequence
    // would start with false instead of true.
    check.onChange = [&] { seen.push_back (check.ticked); };
    check.mouseDown (clickOn (check));
    check.mouseDown (clickOn (check));
    check.mouseDown (clickOn (check));
    EXPECT_EQ (seen, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE (check.ticked);

    check.onChange = nullptr;
    check.mouseDown (clickOn (check)); // no callable: still toggles
    EXPECT_FALSE (check.ticked);
}

TEST (Check, BoxIsCentredAndClippedWhenSmall)
{
    sx::ui::Check check;
    // The box is 16 pixels wide and high, so 40 x 30 leaves (40 - 16) / 2 = 12 at the sides and
    // (30 - 16) / 2 = 7 above and below.
    check.setBounds (0, 0, 40, 30);
    check.ticked = true;
    auto image = snapshot (check);
    // Box spans (12, 7) to (28, 23).
    EXPECT_EQ (image.getPixelAt (13, 9), juce::Colour (0xffa06bff));
    // x = 10 and x = 30 lie just outside the box, so any paint there would mean it is off centre
    // or too large.
    EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 15).getAlpha(), 0);

    check.ticked = false;
    image = snapshot (check);
    EXPECT_EQ (image.getPixelAt (20, 15).getAlpha(), 0); // unticked: outline only
    EXPECT_GT (image.getPixelAt (12, 15).getAlpha(), 0);

    // Centred in 10 pixels, the box runs from (10 - 16) / 2 = -3 to 13, so (8, 8) is still inside
    // the fill.
    check.setBounds (0, 0, 10, 10); // smaller than the box: painted partly outside, clipped
    check.ticked = true;
    image = snapshot (check);
    EXPECT_EQ (image.getPixelAt (8, 8), juce::Colour (0xffa06bff));
}

TEST (Btn, CarriesCaptionStyleAndCallable)
{
    int clicks = 0;
    sx::ui::Btn plain (
        juce::String::fromUTF8 (u8"✕  Quitar"), [&] { ++clicks; }, false);
    sx::ui::Btn primary ("Guardar todo", nullptr, true);

    EXPECT_EQ (plain.getButtonText(), juce::String::fromUTF8 (u8"✕  Quitar"));
    EXPECT_EQ (plain.getName(), plain.getButtonText());
    // A plain button must lack the property altogether, not merely hold false.
    EXPECT_FALSE (plain.getProperties().contains ("primary"));
    EXPECT_TRUE ((bool)primary.getProperties()["primary"]);
    EXPECT_EQ (plain.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // Stops the test here if the callable was lost, since calling an empty std::function throws.
    ASSERT_TRUE (plain.onClick != nullptr);
    plain.onClick();
    EXPECT_EQ (clicks, 1);
}

TEST (StyleTextEditor, RegularFontIndentsAndFieldBackground)
{
    juce::TextEditor editor;
    // The text goes in before the styling to show that styling leaves existing content alone.
    editor.setText ("ya escrito");
    sx::ui::styleTextEditor (editor, 12.5f);

    EXPECT_EQ (editor.getFont().getTypefaceStyle(), "Regular");
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 12.5f);
    EXPECT_EQ (editor.getLeftIndent(), 10);
    EXPECT_EQ (editor.getTopIndent(), 0);
    EXPECT_EQ (editor.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff121216));
    EXPECT_FALSE (editor.isPopupMenuCurrentlyActive());
    EXPECT_EQ (editor.getText(), "ya escrito");
}

TEST (CoverView, AcceptsOnlyDragsThatStartWithAnImage)
{
    sx::ui::CoverView view;
    // The first path decides: an image followed by a text file is accepted, the reverse order is
    // refused. An empty list has no first path and must be refused too.
    const std::pair<juce::StringArray, bool> cases[] = {
        {{"/tmp/a.PNG"}, true},
        {{"/tmp/a.jpg", "/tmp/notes.txt"}, true},
        {{"/tmp/notes.txt", "/tmp/a.jpg"}, false},
        {{"/tmp/a.gif"}, false},
        {{"/tmp/fotos"}, false},
        {{}, false},
    };
    for (const auto& [files, expected] : cases)
        EXPECT_EQ (view.isInterestedInFileDrag (files), expected) << files.joinIntoString (",");
}

TEST (CoverView, DragHighlightAndDropDeliverTheFirstFile)
{
    sx::ui::CoverView view;
    view.setBounds (0, 0, 120, 120);
    juce::Array<juce::File> dropped;
    view.onImageDropped = [&] (const juce::File& f) { dropped.add (f); };
    int clicks = 0;
    view.onClick = [&] { ++clicks; };

    // (2, 60) is at the left edge, halfway down the 120-pixel view, where the border is painted.
    const auto idleBorder = snapshot (view).getPixelAt (2, 60);
    view.fileDragEnter ({"/tmp/a.png"}, 5, 5);
    EXPECT_TRUE (view.dragOver);
    const auto hotBorder = snapshot (view).getPixelAt (2, 60);
    view.fileDragExit ({"/tmp/a.png"});
    EXPECT_FALSE (view.dragOver);
    EXPECT_NE (idleBorder, hotBorder);

    // No fileDragExit follows this time, so filesDropped has to clear the highlight itself.
    view.fileDragEnter ({"/tmp/a.png"}, 5, 5);
    view.filesDropped ({"/tmp/a.png", "/tmp/b.txt"}, 5, 5);
    EXPECT_FALSE (view.dragOver);
    ASSERT_EQ (dropped.size(), 1);
    EXPECT_EQ (dropped[0], juce::File ("/tmp/a.png"));

    view.mouseUp (clickOn (view));
    EXPECT_EQ (clicks, 1);
    view.onImageDropped = nullptr;
    view.onClick = nullptr;
    view.filesDropped ({"/tmp/a.png"}, 5, 5); // nothing wired: nothing happens
    view.mouseUp (clickOn (view));
}

TEST (CoverView, WideCoverShowsItsCentralSquare)
{
    // Thirds: red, green, blue. In a square area only the green middle third shows.
    juce::Image cover (juce::Image::RGB, 3000, 1000, false);
    {
        // The inner scope ends the Graphics before the image is used, so its drawing is finished
        // by then.
        juce::Graphics g (cover);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 1000, 1000);
        g.setColour (juce::Colours::lime);
        g.fillRect (1000, 0, 1000, 1000);
        g.setColour (juce::Colours::blue);
        g.fillRect (2000, 0, 1000, 1000);
    }
    // The central square of 3000 x 1000 runs from x = 1000 to 2000, exactly the green third.
    // Squeezing the whole picture in instead would put red at x = 12 and blue at x = 100.
    sx::ui::CoverView view;
    view.setBounds (0, 0, 112, 112);
    view.image = cover;
    const auto image = snapshot (view);
    for (const auto& p : {juce::Point<int> (12, 56), juce::Point<int> (56, 56), juce::Point<int> (100, 56)})
        EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colours::lime) << p.toString();
}

TEST (CoverView, EmptyViewPaintsFieldAndCaptions)
{
    sx::ui::CoverView view;
    view.setBounds (0, 0, 200, 200);
    const auto empty = snapshot (view);
    EXPECT_EQ (empty.getPixelAt (20, 20), juce::Colour (0xff121216));

    view.differs = true;
    const auto differs = snapshot (view);
    // Compares pixels in the caption's band instead of its wording, and stops at the first
    // difference.
    bool changed = false;
    for (int y = 60; y < 106 && !changed; ++y)
        for (int x = 6; x < 194 && !changed; ++x)
            changed = empty.getPixelAt (x, y) != differs.getPixelAt (x, y);
    EXPECT_TRUE (changed) << "the caption above the middle should change with `differs`";
}

} // namespace
