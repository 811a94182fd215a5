/*
 * Shows a cover picture inside a dashed frame, or a prompt when there is none, and takes clicks
 * and dropped image files. The drag callbacks set dragOver and repaint, and paint picks the
 * frame's colour from it. A dropped file is not loaded here but handed to onImageDropped.
 */
#include "ui/widgets/CoverView.h"

#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"
#include "ui/widgets/ImageFile.h"

namespace sx::ui
{
void CoverView::paint (juce::Graphics& g)
{
    const float w = (float)juce::jmax (getWidth() - 12, 0);
    const float h = (float)juce::jmax (getHeight() - 12, 0);
    const juce::Rectangle<float> picture (6.0f, 6.0f, w, h);

    juce::Path border;
    // The frame starts 4 px outside the picture, at 2 instead of 6, hence the 8 px added to each
    // dimension.
    border.addRoundedRectangle (2.0f, 2.0f, juce::jmax (w + 8.0f, 0.0f), juce::jmax (h + 8.0f, 0.0f), 12.0f);
    const float dashes[] = {6.0f, 5.0f};
    juce::Path dashed;
    juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, border, dashes, 2);
    g.setColour (dragOver ? palette::accent : palette::coverOutline);
    g.fillPath (dashed);

    if (image.isValid())
    {
        juce::DropShadow (palette::coverShadow, 26, {0, 8})
            .drawForRectangle (g, {6, 6, juce::roundToInt (w), juce::roundToInt (h)});

        juce::Graphics::ScopedSaveState clipState (g);
        juce::Path clip;
        clip.addRoundedRectangle (picture, 8.0f);
        g.reduceClipRegion (clip);
        g.setOpacity (1.0f); // images take the current colour's alpha, which the shadow left at 0.7
        g.drawImage (image, picture, juce::RectanglePlacement::fillDestination);
        return;
    }

    g.setColour (palette::fieldBackground);
    g.fillRoundedRectangle (picture, 8.0f);

    // The two texts meet at one height: with h at 188 the first box ends at 6 + 100 = 106 and the
    // second starts at 94 + 12 = 106.
    brin::SharedGfx::drawText (g, differs ? "Portadas distintas" : "Sin portada", {6.0f, 6.0f, w, h / 2.0f + 6.0f},
                               13.0f, 1, palette::dimText, juce::Justification::centredBottom, 0.0f);
    brin::SharedGfx::drawText (g, juce::String::fromUTF8 ("Arrastra una imagen aquí"),
                               {6.0f, h / 2.0f + 12.0f, w, juce::jmax (h / 2.0f - 6.0f, 0.0f)}, 11.0f, 0,
                               palette::faintText, juce::Justification::centredTop, 0.0f);
}

void CoverView::mouseUp (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

bool CoverView::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only the first file is judged, and filesDropped passes on that same one; the two must agree.
    return !files.isEmpty() && isImageFile (files[0]);
}

void CoverView::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void CoverView::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void CoverView::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag without a fileDragExit, so the highlight is cleared here too.
    dragOver = false;
    repaint();
    if (onImageDropped && !files.isEmpty())
        onImageDropped (juce::File (files[0]));
}
} // namespace sx::ui
