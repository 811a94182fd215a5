/*
 * Paints buttons, text editors, menus, alert boxes, table headers and progress bars in a dark
 * palette with a purple accent. The constructor fills JUCE's colour table, which components reach
 * through findColour, while many draw methods use literal colours of their own. Buttons carry
 * their variant as component properties such as "primary", "chip", "danger" and "on". Background
 * and text are painted by separate methods that read the same properties, so a new variant has to
 * be handled in both.
 */
#include "ui/Look.h"

#include "ui/SharedGfx.h"

namespace sx::ui
{
namespace
{
    constexpr float disabledOpacity = 0.45f;

    // A property that was never set counts as false, so plain buttons need no setup.
    bool flag (const juce::Component& c, const char* name)
    {
        return (bool)c.getProperties().getWithDefault (name, false);
    }

    // Scales the existing alpha instead of replacing it, so translucent colours stay in
    // proportion: the hover veil's alpha of 20 becomes 9 when disabled.
    juce::Colour faded (juce::Colour c, bool enabled)
    {
        return enabled ? c : c.withMultipliedAlpha (disabledOpacity);
    }

    // The gradient is tied to the shape's own top and bottom, so both end colours are reached at
    // any height.
    void fillVertical (juce::Graphics& g, const juce::Rectangle<float>& shape, float radius, juce::Colour top,
                       juce::Colour bottom)
    {
        g.setGradientFill (juce::ColourGradient::vertical (top, shape.getY(), bottom, shape.getBottom()));
        g.fillRoundedRectangle (shape, radius);
    }
} // namespace

// These are the values findColour returns for components that set no colour themselves. The
// scrollbar, table header, alert box and progress bar methods below paint with literals, so
// changing one of those colours here does not change what they draw.
Look::Look()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff131317));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff121216));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffececf2));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff2c2c34));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffa06bff));
    // About 35% opaque (0x59 of 0xff), so the editor's background still shows through the
    // selection.
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0x59a06bff));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffd0a6ff));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1e1e25));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffd9d9e0));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff80808c));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff2b2342));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff3a3a44));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff1a1a1f));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0xff0d0d10));
    setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xff202026));
    setColour (juce::TableHeaderComponent::textColourId, juce::Colour (0xff80808c));
    setColour (juce::TableHeaderComponent::outlineColourId, juce::Colour (0xff0d0d10));
    setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff2b2342));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff1c1c22));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xffd9d9e0));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xffa06bff));
    setColour (juce::Label::textColourId, juce::Colour (0xffd9d9e0));
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff26262e));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffd9d9e0));
    setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff3a3a44));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff26262c));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffd9d9e0));
    setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xff121216));
    setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xffa06bff));
}

// Either source is enough: the button's own toggle state, or an "on" property for a button that
// does not toggle itself.
bool Look::isOn (const juce::Button& button)
{
    return button.getToggleState() || flag (button, "on");
}

void Look::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                          bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    // The thumb takes the middle 40% of the bar's thickness and loses 2 pixels at each end. In a
    // vertical bar 10 wide, a thumb at 20 with size 50 is painted 4 wide, from 22 to 68.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<float> ((float)x + 0.3f * (float)width, (float)thumbStartPosition + 2.0f,
                                                     0.4f * (float)width, (float)thumbSize - 4.0f)
                           : juce::Rectangle<float> ((float)thumbStartPosition + 2.0f, (float)y + 0.3f * (float)height,
                                                     (float)thumbSize - 4.0f, 0.4f * (float)height);
    // A thumb size of 4 or less leaves nothing after the trimming.
    if (thumb.isEmpty())
        return;
    g.setColour (juce::Colour (isMouseOver ? 0xff4a4a55 : 0xff33333c));
    // Half the shorter side as radius gives fully round ends in both orientations.
    g.fillRoundedRectangle (thumb, juce::jmin (thumb.getWidth(), thumb.getHeight()) / 2.0f);
}

void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                 bool down)
{
    const bool chip = flag (button, "chip");
    const bool primary = flag (button, "primary");
    const bool on = isOn (button);
    const bool enabled = button.isEnabled();

    const float w = (float)button.getWidth(), h = (float)button.getHeight();
    // The half-pixel inset puts the 1-pixel border on whole pixels: a width of 80 gives edges at
    // 0.5 and 79.5. The clamp keeps tiny buttons from getting a negative size.
    const juce::Rectangle<float> shape (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    // Half the height turns a chip into a pill.
    const float radius = chip ? shape.getHeight() / 2.0f : 7.0f;

    // Tested before the chip style, so a button with both flags gets the primary colours but keeps
    // the chip's radius.
    if (primary)
    {
        fillVertical (g, shape, radius, faded (juce::Colour (down ? 0xff7a4bd6 : 0xff8c5ae8), enabled),
                      faded (juce::Colour (0xff6c3fcc), enabled));
        if (highlighted)
        {
            // Hover is a thin white veil over the gradient, so it works for the pressed and the
            // released colours alike. The border follows, so the veil does not lighten it.
            g.setColour (faded (juce::Colour (0x14ffffff), enabled));
            g.fillRoundedRectangle (shape, radius);
        }
        g.setColour (faded (juce::Colour (0xff3a2170), enabled));
        g.drawRoundedRectangle (shape, radius, 1.0f);
        return;
    }

    if (chip)
    {
        // A chip that is off gets no fill, so whatever lies behind it shows through.
        if (on)
        {
            g.setColour (faded (juce::Colour (0xff2b2342), enabled));
            g.fillRoundedRectangle (shape, radius);
        }
        // Being on outranks hovering, so a lit chip keeps its purple border under the pointer.
        g.setColour (faded (juce::Colour (on ? 0xffa06bff : highlighted ? 0xff80808c : 0xff3a3a44), enabled));
        g.drawRoundedRectangle (shape, radius, 1.0f);
        return;
    }

    // Hover lightens the top colour and a press darkens the bottom one, so the two can show
    // together.
    fillVertical (g, shape, radius, faded (juce::Colour (highlighted ? 0xff31313a : 0xff2b2b33), enabled),
                  faded (juce::Colour (down ? 0xff1f1f25 : 0xff24242a), enabled));
    g.setColour (faded (juce::Colour (on ? 0xffa06bff : 0xff0d0d10), enabled));
    g.drawRoundedRectangle (shape, radius, 1.0f);
}

juce::Font Look::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The size grows with the button up to a cap: 30 pixels high gives 12.6, and from 31 upwards
    // it stays at 13. drawButtonText does not use this font but works out its own size.
    return brin::SharedGfx::font (juce::jmin (0.42f * (float)buttonHeight, 13.0f), 1);
}

void Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const bool chip = flag (button, "chip");
    const bool primary = flag (button, "primary");
    const auto& props = button.getProperties();

    juce::Colour colour (0xffd9d9e0);
    // The order sets the priority: primary wins over danger, and danger over chip.
    if (primary)
        colour = juce::Colours::white;
    else if (flag (button, "danger"))
        colour = juce::Colour (0xffe5484d);
    else if (chip)
        colour = isOn (button) ? juce::Colours::white : juce::Colour (0xffc4c4ce);
    // Replacing the alpha matches what faded does for the background, because each colour chosen
    // above is opaque.
    if (!button.isEnabled())
        colour = colour.withAlpha (disabledOpacity);

    // A button can override its text size with "fs" and its letter spacing with "track"; without
    // them the variant's default size and no extra spacing apply.
    const float height = props.contains ("fs") ? (float)props["fs"] : (chip ? 12.0f : 12.5f);
    const float spacing = props.contains ("track") ? (float)props["track"] : 0.0f;
    const float w = (float)button.getWidth(), h = (float)button.getHeight();

    // Leaves 8 pixels free on each side; a button narrower than 16 gets an empty text area instead
    // of a negative one.
    brin::SharedGfx::drawText (g, button.getButtonText(),
                               {8.0f, 0.0f, juce::jmax (w - 16.0f, 0.0f), juce::jmax (h, 0.0f)}, height,
                               primary ? 2 : 1, colour, juce::Justification::centred, spacing);
}

void Look::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Asks the editor and not this look, so a colour set on a single editor takes effect.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, 6.0f);
}

void Look::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const float w = (float)width, h = (float)height;
    // Passing true also counts focus held by a child of the editor. Read-only and disabled editors
    // keep the idle outline even when they have focus.
    const bool focused = editor.hasKeyboardFocus (true) && !editor.isReadOnly() && editor.isEnabled();

    if (focused)
    {
        // The translucent ring goes first so that the sharp outline is drawn over it.
        g.setColour (juce::Colour (0x33a06bff));
        g.drawRoundedRectangle (-1.0f, -1.0f, juce::jmax (w + 2.0f, 0.0f), juce::jmax (h + 2.0f, 0.0f), 7.5f, 3.0f);
    }
    g.setColour (juce::Colour (focused ? 0xffa06bff : 0xff2c2c34));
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
    // This has to come before the resizing below: a change of look makes the box lay itself out
    // again, which would undo the new size and the button offsets.
    box->setLookAndFeel (this);
    // Growing by 50 around the centre adds 25 pixels on each side, so a box 300 wide becomes 350.
    box->setBounds (box->getBounds().withSizeKeepingCentre (box->getWidth() + 50, box->getHeight() + 50));
    // Child positions count from the box's top-left corner, so the buttons must move 25 right to
    // stay centred. Moving them 40 down uses most of the added height and leaves 10 more pixels
    // beneath them.
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (25, 40));
    return box;
}

void Look::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                         juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds();
    g.setColour (juce::Colour (0xff1c1c22));
    g.fillRect (bounds);
    // The border is about 70% opaque and blends with the fill beneath it, so the fill must come
    // first.
    g.setColour (juce::Colour (0xb2a06bff));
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
    // Drawn after the fill, which would otherwise cover the border.
    g.setColour (juce::Colour (0xff3a3a44));
    g.drawRect (0, 0, width, height, 1);
}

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
    // The text starts 12 pixels in and stops 4 short of the right edge. Sitting on the bottom of
    // the upper 80% of the row, it keeps a gap to the items below: in a row 30 high the baseline
    // area ends at 24.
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
    g.fillAll (juce::Colour (0xff202026));
    g.setColour (juce::Colour (0xff0d0d10));
    // A single line along the bottom row of pixels separates the header from the table's rows.
    g.fillRect (0, header.getHeight() - 1, header.getWidth(), 1);
}

// The hover, press and column flags are ignored, so a header cell looks the same in each of those
// states.
void Look::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName, int,
                                  int width, int height, bool, bool, int)
{
    brin::SharedGfx::drawText (g, columnName, {10.0f, 0.0f, (float)(width - 12), (float)height}, 10.5f, 1,
                               juce::Colour (0xff80808c), juce::Justification::centredLeft, 1.2f);
}

// Paints in three layers: the track, the filled part, then the text, which stays readable across
// both.
void Look::drawProgressBar (juce::Graphics& g, juce::ProgressBar&, int width, int height, double progress,
                            const juce::String& textToShow)
{
    const float w = (float)width, h = (float)height, radius = h / 2.0f;
    g.setColour (juce::Colour (0xff121216));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, radius);

    // Zero or a negative value leaves just the empty track.
    if (progress > 0.0)
    {
        // The gradient spans the full bar and not the filled part, so the pink end appears only as
        // progress nears 1.
        g.setGradientFill (
            juce::ColourGradient::horizontal (juce::Colour (0xffa06bff), 0.0f, juce::Colour (0xffff4fae), w));
        // Values above 1 are capped, so the fill never runs past the track: with a width of 200,
        // 0.25 fills 50 pixels and 1.5 fills 200.
        g.fillRoundedRectangle (0.0f, 0.0f, juce::jmax (w * (float)juce::jmin (progress, 1.0), 0.0f), h, radius);
    }

    if (textToShow.isNotEmpty())
        brin::SharedGfx::drawText (g, textToShow, {0.0f, 0.0f, w, h}, 11.0f, 1, juce::Colours::white,
                                   juce::Justification::centred, 0.0f);
}
} // namespace sx::ui
