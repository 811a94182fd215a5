/*
 * Checks the look and feel by what it draws and which fonts it returns. Components are painted
 * into cleared images without being shown, and single pixels or whole images are compared; only
 * the focus test needs a real window. Button variants are chosen through component properties such
 * as "chip", "on", "fs" and "track", which the look reads while drawing.
 */
#include "ui/look/Look.h"
#include "support/ImageCompare.h"
#include "ui/widgets/Btn.h"

#include <gtest/gtest.h>

namespace
{

// The image starts fully transparent, so a pixel with alpha 0 is one that nothing was painted on.
juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

class LookTest : public ::testing::Test
{
protected:
    sx::ui::Look look;
};

TEST_F (LookTest, ChipIsAPillOtherButtonsHaveRadiusSeven)
{
    sx::ui::Btn chip ("WAV", nullptr, false), plain ("Abrir", nullptr, false);
    for (auto* b : {&chip, &plain})
    {
        b->setLookAndFeel (&look);
    }
    for (auto* b : {&chip, &plain})
        b->setBounds (0, 0, 80, 40);
    chip.getProperties().set ("chip", true);
    chip.setToggleState (true, juce::dontSendNotification);

    // (3, 3) lies inside a 7 px corner but outside the 19.5 px one of a 40 px pill.
    EXPECT_EQ (snapshot (chip).getPixelAt (3, 3).getAlpha(), 0);
    EXPECT_GT (snapshot (plain).getPixelAt (3, 3).getAlpha(), 200);
    EXPECT_EQ (snapshot (chip).getPixelAt (40, 4), juce::Colour (0xff2b2342));

    chip.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (snapshot (chip).getPixelAt (40, 4).getAlpha(), 0); // off chip: outline only
    // The "on" property must fill a chip just as the toggle state does, here with the toggle off.
    chip.getProperties().set ("on", true);
    EXPECT_EQ (snapshot (chip).getPixelAt (40, 4), juce::Colour (0xff2b2342));

    // JUCE expects no component to refer to a look any more when that look is destroyed.
    for (auto* b : {&chip, &plain})
        b->setLookAndFeel (nullptr);
}

TEST_F (LookTest, PrimaryIgnoresOnAndFadesWhenDisabled)
{
    sx::ui::Btn primary ("Guardar", nullptr, true);
    primary.setLookAndFeel (&look);
    primary.setBounds (0, 0, 120, 32);
    const auto normal = snapshot (primary);

    primary.getProperties().set ("on", true);
    EXPECT_TRUE (sxtest::samePixels (snapshot (primary), normal));
    // Removed again so that the disabled picture differs from the normal one by the enabled state
    // alone.
    primary.getProperties().remove ("on");

    primary.setEnabled (false);
    const auto disabled = snapshot (primary);
    EXPECT_EQ (normal.getPixelAt (4, 16).getAlpha(), 255);
    // 115 of 255 is an opacity of about 45 %; the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR (disabled.getPixelAt (4, 16).getAlpha(), 115, 2);
    primary.setLookAndFeel (nullptr);
}

TEST_F (LookTest, CaptionFontFollowsSizeAndTrackingProperties)
{
    sx::ui::Btn primary ("EXPORTAR", nullptr, true), plain ("Abrir", nullptr, false);
    primary.getProperties().set ("fs", 14.0);
    primary.getProperties().set ("track", 2.0);
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);

    for (auto* b : {&primary, &plain})
        b->setBounds (0, 0, 200, 40);
    // Drawing leaves its font set in the graphics context, which is how the font can be read
    // afterwards.
    look.drawButtonText (g, primary, false, false);
    EXPECT_EQ (g.getCurrentFont().getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 14.0f);
    // JUCE measures kerning as a share of the font height, so a tracking of 2 at height 14 becomes
    // 2 / 14.
    EXPECT_FLOAT_EQ (g.getCurrentFont().getExtraKerningFactor(), 2.0f / 14.0f);

    look.drawButtonText (g, plain, false, false);
    EXPECT_EQ (g.getCurrentFont().getTypefaceStyle(), "Medium");
    EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (g.getCurrentFont().getExtraKerningFactor(), 0.0f);

    // The font is 0.42 of the button height: 20 gives 8.4. For 40 that would be 16.8, so the
    // expected 13 shows the upper limit.
    EXPECT_FLOAT_EQ (look.getTextButtonFont (plain, 20).getHeight(), 8.4f);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (plain, 40).getHeight(), 13.0f);
}

TEST_F (LookTest, FontsComeFromPoppinsWhateverTheWidgetAsks)
{
    juce::Label label ("l", "Artista");
    // A size and weight the look must override: the label still gets 13 and Regular.
    label.setFont (juce::Font (20.0f, juce::Font::bold));
    const auto labelFont = look.getLabelFont (label);
    EXPECT_FLOAT_EQ (labelFont.getHeight(), 13.0f);
    EXPECT_EQ (labelFont.getTypefaceName(), "Poppins");
    EXPECT_EQ (labelFont.getTypefaceStyle(), "Regular");

    EXPECT_EQ (look.getAlertWindowTitleFont().getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (look.getAlertWindowTitleFont().getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (look.getAlertWindowMessageFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 13.5f);
    juce::ComboBox combo;
    EXPECT_FLOAT_EQ (look.getComboBoxFont (combo).getHeight(), 13.0f);
}

TEST_F (LookTest, ProgressBarClampsItsFill)
{
    auto draw = [this] (double progress)
    {
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (image);
        // The bar keeps a reference to the progress variable, which therefore has to outlive it,
        // as this parameter does.
        juce::ProgressBar bar (progress);
        look.drawProgressBar (g, bar, 200, 20, progress, {});
        return image;
    };
    // 1.7 must draw as a full bar and -1.0 exactly like an empty one.
    const auto full = draw (1.7), none = draw (0.0), negative = draw (-1.0), half = draw (0.5);
    EXPECT_GT (full.getPixelAt (190, 10).getRed(), 200); // the pink end of the gradient
    EXPECT_EQ (none.getPixelAt (100, 10), juce::Colour (0xff121216));
    EXPECT_TRUE (sxtest::samePixels (none, negative));
    // At 0.5 the fill of a 200 px bar ends near x = 100, so x = 150 shows the track and x = 50 the
    // fill.
    EXPECT_EQ (half.getPixelAt (150, 10), juce::Colour (0xff121216));
    EXPECT_NE (half.getPixelAt (50, 10), juce::Colour (0xff121216));
}

TEST_F (LookTest, UnfocusedEditorHasTheQuietOutline)
{
    juce::TextEditor editor;
    editor.setBounds (0, 0, 100, 30);
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    juce::Graphics g (image);
    look.drawTextEditorOutline (g, 100, 30, editor);
    // The outline may be blended over the transparent image, so alpha is forced to full and just
    // the colour is compared. The centre pixel shows that the interior is left alone.
    EXPECT_EQ (image.getPixelAt (50, 0).withAlpha ((juce::uint8)255), juce::Colour (0xff2c2c34));
    EXPECT_EQ (image.getPixelAt (50, 15).getAlpha(), 0);
}

TEST_F (LookTest, AlertBoxesAreBuiltAndLaidOutWithThisLook)
{
    // The look returns a raw pointer that the caller owns.
    std::unique_ptr<juce::AlertWindow> box (look.createAlertWindow (
        "Cambios sin guardar", juce::String::fromUTF8 (u8"Hay temas sin guardar ⚠"), "Guardar y salir",
        "Salir sin guardar", "Cancelar", juce::MessageBoxIconType::WarningIcon, 3, nullptr));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (&box->getLookAndFeel(), &look);
    ASSERT_EQ (box->getNumButtons(), 3);
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            EXPECT_EQ (&button->getLookAndFeel(), &look);
            // Three long captions must still fit, so each button has to lie wholly inside the box.
            EXPECT_TRUE (box->getLocalBounds().contains (button->getBounds())) << button->getButtonText();
        }
    box->setLookAndFeel (nullptr);
}

TEST_F (LookTest, FocusRingOnlyForEditableFocusedEditors)
{
    juce::TextEditor editor;
    editor.setBounds (0, 0, 100, 30);
    auto topEdge = [&]
    {
        juce::Image image (juce::Image::ARGB, 100, 30, true);
        juce::Graphics g (image);
        look.drawTextEditorOutline (g, 100, 30, editor);
        return image.getPixelAt (50, 0);
    };
    // A component can take keyboard focus only when it is showing in a window, so the editor
    // becomes one itself.
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    // Without focus the ring could not appear, so the test is skipped rather than failed.
    if (!editor.hasKeyboardFocus (true))
        GTEST_SKIP() << "no keyboard focus on this display";

    EXPECT_EQ (topEdge().withAlpha ((juce::uint8)255), juce::Colour (0xffa06bff));
    editor.setReadOnly (true);
    EXPECT_EQ (topEdge().withAlpha ((juce::uint8)255), juce::Colour (0xff2c2c34));
    // Made editable again first, so that being disabled is what accounts for the quiet outline.
    editor.setReadOnly (false);
    editor.setEnabled (false);
    EXPECT_EQ (topEdge().withAlpha ((juce::uint8)255), juce::Colour (0xff2c2c34));
}

} // namespace
