/*
 * Draws the inspector's fixed texts and readout boxes straight onto a Graphics, keeping no data
 * beyond a reference to the main view. A paint works from top to bottom: the cover heading and
 * check sit at fixed heights, the field headings follow the positions of the rows, and the
 * analysis block hangs below the last row. Wording and colours of the cover check and readouts
 * come from the functions in Readouts, so mostly geometry is decided here.
 */
#include "ui/insp/InspTitles.h"

#include "ui/insp/FieldRow.h"
#include "ui/insp/Readouts.h"
#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"
#include "ui/main/Main.h"

namespace sx::ui
{

namespace
{
    void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, float height, int weight,
               juce::Colour colour, juce::Justification justification = juce::Justification::centredLeft,
               float spacing = 0.0f)
    {
        brin::SharedGfx::drawText (g, s, area, height, weight, colour, justification, spacing);
    }
} // namespace

InspTitles::InspTitles (Main& mainView)
    : main (mainView)
{
    setInterceptsMouseClicks (false, false);
}

void InspTitles::paintHeading (juce::Graphics& g, float y, const juce::String& title, const juce::String& note)
{
    text (g, title, {20.0f, y, 240.0f, 16.0f}, 10.5f, 2, palette::dimText, juce::Justification::centredLeft, 2.5f);
    if (note.isNotEmpty())
        text (g, note, {200.0f, y, 250.0f, 16.0f}, 11.0f, 1, palette::lightAccent, juce::Justification::centredRight);
}

void InspTitles::paintCoverCheck (juce::Graphics& g)
{
    const auto* current = main.getCurrentTrack();
    if (current == nullptr || current->data.sheet.cover.data.getSize() == 0)
        return;

    const auto& cover = current->data.sheet.cover;
    const auto* decoded = main.coverPictureNow (cover.data, false); // decoded once, shared with the refresh
    if (decoded == nullptr)
        return; // decoding in the background: the lines come with the picture
    text (g, coverLine (decoded->width, decoded->height, cover.mimeType, cover.data.getSize()),
          {262.0f, 222.0f, 200.0f, 16.0f}, 11.0f, 0, palette::dimText);
    const auto check = coverSizeCheck (decoded->width, decoded->height);
    text (g, check.text, {262.0f, 240.0f, 200.0f, 16.0f}, 11.0f, 1, check.colour);
}

void InspTitles::paintReadouts (juce::Graphics& g, float y0)
{
    const auto* current = main.getCurrentTrack();
    const auto* analysis = current != nullptr ? &current->data.analysis : nullptr;
    // The 64 is a 20 px margin on each side plus three gaps of 8 px between four boxes. At a width
    // of 464 each box is 100 wide, they start at 20, 128, 236 and 344, and the last ends at 444. A
    // fifth box would need another 8.
    const float boxWidth = (float)(getWidth() - 64) / (float)readoutBoxCount;
    for (int i = bpmBox; i < readoutBoxCount; ++i)
    {
        const float x = 20.0f + (float)i * (boxWidth + 8.0f);
        g.setColour (palette::fieldBackground);
        g.fillRoundedRectangle (x, y0, boxWidth, 56.0f, 8.0f);
        g.setColour (palette::editorOutline);
        // The half-pixel inset puts the 1 px stroke inside the filled box; jmax keeps the width
        // from going negative while the component is still very narrow.
        g.drawRoundedRectangle (x + 0.5f, y0 + 0.5f, juce::jmax (boxWidth - 1.0f, 0.0f), 55.0f, 8.0f, 1.0f);

        text (g, readoutCaption (i), {x + 10.0f, y0 + 7.0f, boxWidth - 14.0f, 12.0f}, 9.0f, 1, palette::dimText,
              juce::Justification::centredLeft, 1.5f);
        const auto value = readoutValue (i, analysis);
        text (g, value.text, {x + 10.0f, y0 + 22.0f, boxWidth - 14.0f, 28.0f}, 19.0f, 2, value.colour);
    }

    const auto warning = truePeakWarning (analysis);
    if (warning.text.isNotEmpty())
        text (g, warning.text, {20.0f, y0 + 62.0f, (float)getWidth() - 40.0f, 16.0f}, 10.5f, 0, warning.colour);
}

void InspTitles::paint (juce::Graphics& g)
{
    const auto targets = main.getTargetTracks().size();
    paintHeading (g, 14.0f, juce::String::fromUTF8 ("PORTADA"),
                  targets >= 2 ? "se aplica a los " + juce::String ((int)targets) + " seleccionados" : juce::String());
    paintCoverCheck (g);
    paintHeading (g, 300.0f, "DATOS", juce::String::fromUTF8 ("☑ = cambiar en todos"));

    int lastBottom = 0;
    for (const auto& row : main.fieldRows)
    {
        // Headings take their height from the row they introduce, so they move with the layout of
        // the rows.
        const float y = (float)row->getY() - 30.0f;
        if (row->fieldIndex == Producer)
            paintHeading (g, y, juce::String::fromUTF8 ("CRÉDITOS"), "Plantillas en la barra de arriba");
        else if (row->fieldIndex == Bpm)
            paintHeading (g, y, "TEMPO Y TONO", "se llenan solos al analizar");
        // Ends as the bottom of the row that comes last in fieldRows, so the rows must be kept in
        // top-to-bottom order. Without rows it stays 0.
        lastBottom = row->getBottom();
    }

    // With a last bottom of 700 the heading is at 722, the boxes run from 748 to 804 and the
    // warning from 810 to 826; the component must be tall enough for that.
    const float headingY = (float)lastBottom + 22.0f;
    paintHeading (g, headingY, juce::String::fromUTF8 ("ANÁLISIS DEL MASTER"), {});
    paintReadouts (g, headingY + 26.0f);
}

std::unique_ptr<InspTitles> createInspTitles (Main& main)
{
    return std::make_unique<InspTitles> (main);
}

} // namespace sx::ui
