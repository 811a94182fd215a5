/*
 * Draws the application's widgets in a dark theme. The constructor maps palette colours to JUCE's
 * colour ids for stock drawing, while many of the draw methods below take palette colours
 * directly. Buttons are styled by named properties such as "primary", "chip", "danger" and "on",
 * read at every paint, so code that changes one must also repaint the button. Fonts come from
 * brin::SharedGfx rather than from JUCE's lookup by name, which keeps text independent of the
 * installed fonts.
 */
#include "ui/look/Look.h"

#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"

namespace sx::ui
{
namespace
{
    constexpr float disabledOpacity = 0.45f;

    // A property that was never set reads as false, so an unmarked button gets the plain style.
    bool flag (const juce::Component& c, const char* name)
    {
        return (bool)c.getProperties().getWithDefault (name, false);
    }

    // Multiplies the alpha instead of setting it, so a translucent colour keeps its relative
    // strength: alpha 0.4 becomes 0.18 when disabled.
    juce::Colour faded (juce::Colour c, bool enabled)
    {
        return enabled ? c : c.withMultipliedAlpha (disabledOpacity);
    }

    void fillVertical (juce::Graphics& g, const juce::Rectangle<float>& shape, float radius, juce::Colour top,
                       juce::Colour bottom)
    {
        // The gradient is tied to the shape's own top and bottom, so both end colours show at any
        // height.
        g.setGradientFill (juce::ColourGradient::vertical (top, shape.getY(), bottom, shape.getBottom()));
        g.fillRoundedRectangle (shape, radius);
    }
} // namespace

// These ids reach only code that calls findColour. The scrollbar, the buttons and the table header
// are painted below straight from the palette, so setting their ids on a component does not change
// that painting.
Look::Look()
{
    setColour (juce::ResizableWindow::backgroundColourId, palette::windowBackground);
    setColour (juce::TextEditor::backgroundColourId, palette::fieldBackground);
    setColour (juce::TextEditor::textColourId, palette::editorText);
    setColour (juce::TextEditor::outlineColourId, palette::editorOutline);
    setColour (juce::TextEditor::focusedOutlineColourId, palette::accent);
    setColour (juce::TextEditor::highlightColourId, palette::textSelection);
    setColour (juce::CaretComponent::caretColourId, palette::lightAccent);
    setColour (juce::PopupMenu::backgroundColourId, palette::popupBackground);
    setColour (juce::PopupMenu::textColourId, palette::text);
    setColour (juce::PopupMenu::headerTextColourId, palette::dimText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::accentTintedDark);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::ScrollBar::thumbColourId, palette::borderGrey);
    setColour (juce::ListBox::backgroundColourId, palette::listBackground);
    setColour (juce::ListBox::outlineColourId, palette::darkOutline);
    setColour (juce::TableHeaderComponent::backgroundColourId, palette::headerBackground);
    setColour (juce::TableHeaderComponent::textColourId, palette::dimText);
    setColour (juce::TableHeaderComponent::outlineColourId, palette::darkOutline);
    setColour (juce::TableHeaderComponent::highlightColourId, palette::accentTintedDark);
    setColour (juce::AlertWindow::backgroundColourId, palette::alertBackground);
    setColour (juce::AlertWindow::textColourId, palette::text);
    setColour (juce::AlertWindow::outlineColourId, palette::accent);
    setColour (juce::Label::textColourId, palette::text);
    setColour (juce::TooltipWindow::backgroundColourId, palette::tooltipBackground);
    setColour (juce::TooltipWindow::textColourId, palette::text);
    setColour (juce::TooltipWindow::outlineColourId, palette::borderGrey);
    setColour (juce::TextButton::buttonColourId, palette::buttonColour);
    setColour (juce::TextButton::textColourOffId, palette::text);
    setColour (juce::ProgressBar::backgroundColourId, palette::fieldBackground);
    setColour (juce::ProgressBar::foregroundColourId, palette::accent);
}

// Either source is enough: a real toggle button uses its toggle state, while one whose state is
// kept elsewhere can set the "on" property.
bool Look::isOn (const juce::Button& button)
{
    return button.getToggleState() || flag (button, "on");
}

void Look::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                          bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    // The thumb takes the middle 40% of the bar's thickness and stops 2 pixels short at each end.
    // In a vertical bar 10 wide, a thumb starting at 20 with size 50 is drawn 4 wide, from 22 to
    // 68.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<float> ((float)x + 0.3f * (float)width, (float)thumbStartPosition + 2.0f,
                                                     0.4f * (float)width, (float)thumbSize - 4.0f)
                           : juce::Rectangle<float> ((float)thumbStartPosition + 2.0f, (float)y + 0.3f * (float)height,
                                                     (float)thumbSize - 4.0f, 0.4f * (float)height);
    // A thumb of 4 pixels or less has no length left after the end gaps.
    if (thumb.isEmpty())
        return;
    g.setColour (isMouseOver ? palette::controlGrey : palette::scrollThumb);
    g.fillRoundedRectangle (thumb, juce::jmin (thumb.getWidth(), thumb.getHeight()) / 2.0f);
}

// The styles are tested in order: primary, chip, plain. A button marked both primary and chip gets
// the primary colours with the chip's round ends, and a primary button does not show its on state.
void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                 bool down)
{
    const bool chip = flag (button, "chip");
    const bool primary = flag (button, "primary");
    const bool on = isOn (button);
    const bool enabled = button.isEnabled();

    const float w = (float)button.getWidth(), h = (float)button.getHeight();
    // Inset by half a pixel so the 1-pixel outline falls on whole pixels and is not cut at the
    // edge. The limits keep a button of size zero from giving a negative size.
    const juce::Rectangle<float> shape (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    // Half the height makes a chip's ends full semicircles: a 25-high button has a 24-high shape
    // and a radius of 12.
    const float radius = chip ? shape.getHeight() / 2.0f : 7.0f;

    if (primary)
    {
        fillVertical (g, shape, radius, faded (down ? palette::primaryTopPressed : palette::primaryTop, enabled),
                      faded (palette::primaryBottom, enabled));
        if (highlighted)
        {
            // The sheen lies over the gradient but under the outline, so hovering leaves the
            // border colour as it is.
            g.setColour (faded (palette::hoverSheen, enabled));
            g.fillRoundedRectangle (shape, radius);
        }
        g.setColour (faded (palette::primaryOutline, enabled));
        g.drawRoundedRectangle (shape, radius, 1.0f);
        return;
    }

    if (chip)
    {
        if (on)
        {
            g.setColour (faded (palette::accentTintedDark, enabled));
            g.fillRoundedRectangle (shape, radius);
        }
        // On wins over hover, so an active chip keeps its accent border under the mouse.
        g.setColour (faded (on ? palette::accent : highlighted ? palette::dimText : palette::borderGrey, enabled));
        g.drawRoundedRectangle (shape, radius, 1.0f);
        return;
    }

    // Hover changes the top colour and pressing the bottom one, so a button pressed under the
    // mouse shows both.
    fillVertical (g, shape, radius, faded (highlighted ? palette::buttonTopHover : palette::buttonTop, enabled),
                  faded (down ? palette::buttonBottomPressed : palette::buttonBottom, enabled));
    g.setColour (faded (on ? palette::accent : palette::darkOutline, enabled));
    g.drawRoundedRectangle (shape, radius, 1.0f);
}

// The size grows with the button up to 13: a height of 25 gives 10.5, and from 31 on it stays at
// 13. JUCE uses this font when it fits a button's width to its text, while drawButtonText below
// picks its own size, so the two should be kept close.
juce::Font Look::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return brin::SharedGfx::font (juce::jmin (0.42f * (float)buttonHeight, 13.0f), 1);
}

void Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const bool chip = flag (button, "chip");
    const bool primary = flag (button, "primary");
    const auto& props = button.getProperties();

    // Primary beats danger and danger beats chip, so a chip marked as danger keeps the danger
    // colour whether on or off.
    auto colour = palette::text;
    if (primary)
        colour = juce::Colours::white;
    else if (flag (button, "danger"))
        colour = palette::danger;
    else if (chip)
        colour = isOn (button) ? juce::Colours::white : palette::chipCaptionOff;
    if (!button.isEnabled())
        colour = colour.withAlpha (disabledOpacity);

    // "fs" overrides the text height and "track" the letter spacing of a single button. Both are
    // numbers read as float.
    const float height = props.contains ("fs") ? (float)props["fs"] : (chip ? 12.0f : 12.5f);
    const float spacing = props.contains ("track") ? (float)props["track"] : 0.0f;
    const float w = (float)button.getWidth(), h = (float)button.getHeight();

    // The caption keeps 8 pixels free on each side.
    brin::SharedGfx::drawText (g, button.getButtonText(),
                               {8.0f, 0.0f, juce::jmax (w - 16.0f, 0.0f), juce::jmax (h, 0.0f)}, height,
                               primary ? 2 : 1, colour, juce::Justification::centred, spacing);
}

void Look::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Read through the editor, so one editor can have its own background colour.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, 6.0f);
}

void Look::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const float w = (float)width, h = (float)height;
    // Passing true also counts focus held by a child of the editor. A read-only or disabled editor
    // gets no focus look even when it holds the focus.
    const bool focused = editor.hasKeyboardFocus (true) && !editor.isReadOnly() && editor.isEnabled();

    if (focused)
    {
        g.setColour (palette::focusRing);
        // The 3-pixel stroke is centred 1 pixel outside the bounds, so it spans from 2.5 outside
        // to 0.5 inside. It is drawn first so that the accent outline lies on top.
        g.drawRoundedRectangle (-1.0f, -1.0f, juce::jmax (w + 2.0f, 0.0f), juce::jmax (h + 2.0f, 0.0f), 7.5f, 3.0f);
    }
    g.setColour (focused ? palette::accent : palette::editorOutline);
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);
}

juce::AlertWindow* Look::createAlertWindow (const juce::String& title, const juce::String& message,
                                            const juce::String& button1, const juce::String& button2,
                                            const juce::String& button3, juce::MessageBoxIconType iconType,
                                            int numButtons, juce::Component* associatedComponent)
{
    // JUCE builds the box with the default look; make it use this one (fonts with fallback, dark colours),
    // then lay it out again with the margins LookAndFeel_V4 adds.
    auto* box = LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                   associatedComponent);
    // Changing the look makes the box redo its layout, which discards the margins, so this must
    // come before the resizing below. The box does not own the look, which therefore has to
    // outlive it.
    box->setLookAndFeel (this);
    // A 400 x 150 box becomes 450 x 200 around the same centre. The buttons then move right by 25,
    // half the added width, which keeps them centred, and down by 40 into the added height.
    box->setBounds (box->getBounds().withSizeKeepingCentre (box->getWidth() + 50, box->getHeight() + 50));
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (25, 40));
    return box;
}

// Paints a flat background, a frame and the text. No icon is drawn, whatever icon type the box was
// created with.
void Look::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                         juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds();
    g.setColour (palette::alertBackground);
    g.fillRect (bounds);
    g.setColour (palette::alertOutline);
    g.drawRect (bounds, 1);
    textLayout.draw (g, textArea.toFloat());
}

juce::Font Look::getAlertWindowTitleFont()
{
    return brin::SharedGfx::font (17.0f, 2);
}
juce::Font Look::getAlertWindowMessageFont()
{
    return brin::SharedGfx::font (14.0f, 0);
}

void Look::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (palette::borderGrey);
    g.drawRect (0, 0, width, height, 1);
}

// Section headers repeat this height with the heavier weight 2, so a change here should be made
// there too.
juce::Font Look::getPopupMenuFont()
{
    return brin::SharedGfx::font (13.5f, 0);
}

void Look::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       const juce::String& sectionName)
{
    // JUCE would embolden the menu font by name, which finds no installed Poppins and draws nothing.
    g.setFont (brin::SharedGfx::font (13.5f, 2));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // Leaves 12 pixels on the left and 4 on the right. The text rests on the bottom of the upper
    // 80%, so a header 20 high has a gap of 4 above the first item.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int)((float)area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font Look::getComboBoxFont (juce::ComboBox&)
{
    return brin::SharedGfx::font (13.0f, 0);
}
juce::Font Look::getLabelFont (juce::Label&)
{
    return brin::SharedGfx::font (13.0f, 0);
}

void Look::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll (palette::headerBackground);
    g.setColour (palette::darkOutline);
    // One line along the bottom edge separates the header from the rows.
    g.fillRect (0, header.getHeight() - 1, header.getWidth(), 1);
}

// Draws the caption alone: the column's id, hover and pressed states and flags are ignored, so a
// sorted column looks like the others. In a column 100 wide the text area runs from 10 to 98.
void Look::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName, int,
                                  int width, int height, bool, bool, int)
{
    brin::SharedGfx::drawText (g, columnName, {10.0f, 0.0f, (float)(width - 12), (float)height}, 10.5f, 1,
                               palette::dimText, juce::Justification::centredLeft, 1.2f);
}

void Look::drawProgressBar (juce::Graphics& g, juce::ProgressBar&, int width, int height, double progress,
                            const juce::String& textToShow)
{
    const float w = (float)width, h = (float)height, radius = h / 2.0f;
    g.setColour (palette::fieldBackground);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, radius);

    // Zero or a negative value, which JUCE uses for progress of unknown length, leaves just the
    // empty bar.
    if (progress > 0.0)
    {
        // The gradient spans the full bar, not the filled part, so pink appears as the work nears
        // its end. At 0.5 a bar 200 wide is filled to 100, where the colour is halfway between the
        // two. Values above 1 fill the bar and no more.
        g.setGradientFill (juce::ColourGradient::horizontal (palette::accent, 0.0f, palette::pink, w));
        g.fillRoundedRectangle (0.0f, 0.0f, juce::jmax (w * (float)juce::jmin (progress, 1.0), 0.0f), h, radius);
    }

    // Drawn last and centred on the whole bar, so the text stays in place while the fill moves
    // beneath it.
    if (textToShow.isNotEmpty())
        brin::SharedGfx::drawText (g, textToShow, {0.0f, 0.0f, w, h}, 11.0f, 1, juce::Colours::white,
                                   juce::Justification::centred, 0.0f);
}
} // namespace sx::ui
