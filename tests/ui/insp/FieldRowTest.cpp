/*
 * Checks the inspector's field rows: their captions, button and layout, the text they store for
 * what was typed, and the box that applies a field to all marked tracks. Layout tests set a row's
 * bounds and read back the child bounds, which are relative to the row. The box tests follow a
 * press into the settings mask and on into the settings file. The last test sends real mouse and
 * key events through the window's peer, because focus changes depend on that path.
 */
#include "InspHarness.h"

#include "ui/main/Main.h"

namespace
{

using sx::ui::FieldRow;
using sxtest::Inspector;

TEST (FieldRow, CaptionsButtonsAndLayout)
{
    Inspector t;
    const struct
    {
        const char* caption;
        const char* extra;
        // The editor starts at x 154 and fills the 430 wide row: 430 - 154 = 276. A button at the
        // right edge takes its own width and a gap of 6: 276 - 56 - 6 = 214 for AUTO, and 276 - 38
        // - 6 = 232 for the genre arrow.
        int editorWidth;
        // Bit n stands for field n: 11228 = 4 + 8 + 16 + 64 + 128 + 256 + 512 + 2048 + 8192, so
        // bits 2, 3, 4, 6, 7, 8, 9, 11 and 13 are set.
        bool ticked; // the default apply-to-all mask 11228
    } rows[16] = {
        {"Título", nullptr, 276, false},
        {"Artista invitado", nullptr, 276, false},
        {"Artista", nullptr, 276, true},
        {"Álbum", nullptr, 276, true},
        {"Artista del álbum", nullptr, 276, true},
        {"Pista", "AUTO", 214, false},
        {"Año", nullptr, 276, true},
        {"Género", "▾", 232, true},
        {"Productor", nullptr, 276, true},
        {"Mezcla y master", nullptr, 276, true},
        {"Compositor", nullptr, 276, false},
        {"℗ / ©", nullptr, 276, true},
        {"ISRC", nullptr, 276, false},
        {"Sello", nullptr, 276, true},
        {"BPM", nullptr, 276, false},
        {"Tonalidad", nullptr, 276, false},
    };
    for (int field = 0; field < 16; ++field)
    {
        const auto& expected = rows[field];
        auto& row = t.row (field);
        row.setBounds (14, 334, 430, 32);
        EXPECT_EQ (row.caption.getText(), juce::String::fromUTF8 (expected.caption)) << field;
        EXPECT_EQ (row.applyToAll.ticked, expected.ticked) << field;
        EXPECT_EQ (row.applyToAll.getBounds(), juce::Rectangle<int> (0, 0, 24, 32)) << field;
        EXPECT_EQ (row.caption.getBounds(), juce::Rectangle<int> (28, 0, 126, 32)) << field;
        EXPECT_EQ (row.editor.getBounds(), juce::Rectangle<int> (154, 0, expected.editorWidth, 32)) << field;
        EXPECT_EQ (row.caption.findColour (juce::Label::textColourId), juce::Colour (0xffa7a7b2));
        if (expected.extra == nullptr)
        {
            EXPECT_EQ (row.extra, nullptr) << field;
            continue;
        }
        auto* button = dynamic_cast<juce::Button*> (row.extra.get());
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getButtonText(), juce::String::fromUTF8 (expected.extra));
        EXPECT_EQ ((double)button->getProperties()["fs"], 10.5);
        EXPECT_EQ (button->getBounds().getRight(), 430);
        // The button is inset by 2 at top and bottom, so 32 - 4 leaves a height of 28.
        EXPECT_EQ (button->getY(), 2);
        EXPECT_EQ (button->getHeight(), 28);
    }
    EXPECT_EQ (t.row (sx::TrackNumber).extra->getWidth(), 56);
    EXPECT_EQ (t.row (sx::Genre).extra->getWidth(), 38);

    // Clamped lookups; the last entry belongs to Comment, which has no row.
    EXPECT_EQ (sx::ui::fieldCaption (-3), juce::String::fromUTF8 ("Título"));
    EXPECT_EQ (sx::ui::fieldCaption (16), "Comentario");
    EXPECT_EQ (sx::ui::fieldCaption (40), "Comentario");
}

// In a row of 30 x 2 the box keeps its width of 24 and the caption, starting at 28, gets the last
// 2. Nothing is left for the button and editor, and the button's height, 2 - 4, is held at 0.
TEST (FieldRow, TinyRowsNeverGetNegativeSizes)
{
    Inspector t;
    auto& row = t.row (sx::Genre);
    row.setBounds (0, 0, 30, 2);
    EXPECT_EQ (row.applyToAll.getWidth(), 24);
    EXPECT_EQ (row.caption.getWidth(), 2);
    EXPECT_EQ (row.extra->getWidth(), 0);
    EXPECT_EQ (row.extra->getHeight(), 0);
    EXPECT_EQ (row.editor.getWidth(), 0);
}

// A track number keeps its digits and loses everything else, including the slash, but stays text,
// so a leading zero survives. The other fields tried here just lose the spaces around them.
TEST (FieldRow, StoredInput)
{
    const struct
    {
        int field;
        const char* typed;
        const char* stored;
    } cases[] = {
        {sx::TrackNumber, "7/12", "712"},
        {sx::TrackNumber, " 5 ", "5"},
        {sx::TrackNumber, "abc", ""},
        {sx::TrackNumber, "03", "03"},
        {sx::Title, "  Hola mundo ", "Hola mundo"},
        {sx::Title, "7/12", "7/12"},
        {sx::Bpm, " 98.5", "98.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::ui::storedFieldInput (c.field, c.typed), juce::String (c.stored)) << c.field << c.typed;
}

TEST (FieldRow, BpmRowTakesSixDigitsOrPoints)
{
    Inspector t;
    auto& editor = t.row (sx::Bpm).editor;
    // Letters, the minus and the comma are dropped, which leaves 123.4567; the limit of six
    // characters then cuts it to 123.45.
    editor.insertTextAtCaret ("1a2-3.4,567");
    EXPECT_EQ (editor.getText(), "123.45");
}

TEST (FieldRow, ApplyToAllBoxRewritesTheSettingsAtOnce)
{
    Inspector t;
    auto& box = t.row (sx::Title).applyToAll;
    box.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &box, &box, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(),
                                     1, false));
    EXPECT_TRUE (box.ticked);
    // Title is field 0, so ticking its box adds 1 to 11228, and the second press below takes it
    // away again.
    EXPECT_EQ (t.a.settings().allMask, 11229);
    // Read back without pumping messages first, so the file must be written during the press
    // itself.
    auto json = juce::JSON::parse (t.dataFile ("ajustes.json"));
    EXPECT_EQ ((int)json["allMask"], 11229);

    box.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &box, &box, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(),
                                     1, false));
    EXPECT_EQ ((int)juce::JSON::parse (t.dataFile ("ajustes.json"))["allMask"], 11228);
}

} // namespace

namespace
{

// A left click delivered through the window, as the display would deliver it.
void clickThroughPeer (juce::Component& root, juce::Component& target)
{
    auto* peer = root.getPeer();
    ASSERT_NE (peer, nullptr);
    // The peer takes positions relative to root, so the target's centre is converted first.
    const auto at = root.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto send = [&] (juce::ModifierKeys buttons)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };
    // A move without buttons puts the mouse over the target before the press and release.
    send ({});
    send (juce::ModifierKeys::leftButtonModifier);
    send ({});
    sxtest::pumpFor (30);
}

TEST (FieldRow, ClicksBesideTheEditorLeaveTheFocusAndTheFieldsAlone)
{
    for (const bool onCaption : {false, true})
        sxtest::withKeyboardFocus (
            [onCaption] (Inspector& t)
            {
                t.add ("Uno");
                t.add ("Dos");
                t.select (0);
                if (!t.focus (sx::Title))
                    return;
                // Moves the focus away from the editor, so that finding it there later could only
                // be the click's doing.
                t.a.table().grabKeyboardFocus();

                auto& row = t.row (sx::Title);
                clickThroughPeer (t.main, onCaption ? static_cast<juce::Component&> (row.caption) : row.applyToAll);
                EXPECT_EQ (row.applyToAll.ticked, !onCaption);
                EXPECT_FALSE (row.editor.hasKeyboardFocus (true)) << onCaption;

                // The Space that follows goes to the player, not into the titles.
                t.main.getPeer()->handleKeyPress (juce::KeyPress (' ', {}, ' '));
                sxtest::pumpFor (30);
                EXPECT_EQ (t.a.tracks()[0]->data.sheet.fields[sx::Title], "Uno") << onCaption;
                // Once the box is ticked, a Space typed into the title would reach both marked
                // tracks, so both titles are checked.
                EXPECT_EQ (t.a.tracks()[1]->data.sheet.fields[sx::Title], "Dos") << onCaption;
            });
}

} // namespace
