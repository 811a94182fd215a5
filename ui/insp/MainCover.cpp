/*
 * Sets, crops, resizes and removes the cover of the target tracks, each change ending in setCover.
 * A chosen file keeps its bytes, while crop and resize decode the current track's cover at full
 * size, draw its centred square and encode that as a new JPEG. Both check the size the data
 * declares before decoding, and stop without a change when the picture is too large or does not
 * decode.
 */
#include "platform/ImageDecode.h"
#include "platform/Utf8Text.h"

#include "ui/insp/CoverImage.h"
#include "ui/main/Main.h"

namespace sx::ui
{

namespace
{
    struct CoverSize
    {
        const char* caption;
        int side;
    };

    // Item firstSizeItem + i of the size menu is coverSizes[i].
    enum CoverSizeMenuItem
    {
        firstSizeItem = 1
    };

    // The position in this table is what the menu id encodes, so a new size needs only a new
    // entry; the captions are UTF-8.
    constexpr CoverSize coverSizes[] = {
        {"3000 × 3000  (distribuidoras)", 3000},
        {"1400 × 1400  (mínimo de Apple / Spotify)", 1400},
        {"1000 × 1000  (archivo más liviano)", 1000},
        {"600 × 600  (solo para escuchar)", 600},
    };

    // A null image stands for both an empty cover and data that does not decode. Call
    // fitsFullDecode first, since this decodes at full size.
    juce::Image decodeCover (const CoverArt& cover)
    {
        if (cover.data.isEmpty())
            return {};
        return sx::decodeImage (cover.data.getData(), cover.data.getSize());
    }

    // A cover read from a file may claim more pixels than are ever decoded at full size.
    bool fitsFullDecode (const CoverArt& cover)
    {
        return sx::readImageSize (cover.data.getData(), cover.data.getSize()).fitsDecodeBudget();
    }

    const juce::String times = juce::String::fromUTF8 (" × ");
} // namespace

void Main::chooseCoverImage()
{
    if (getTargetTracks().empty())
    {
        showStatus ("Primero agrega tus masters");
        return;
    }

    // File name patterns match case-sensitively here, and covers often come as .JPG.
    fileChooser = std::make_unique<juce::FileChooser> (
        "Elige la portada", settings.lastDir.isNotEmpty() ? juce::File (settings.lastDir) : juce::File(),
        "*.jpg;*.jpeg;*.png;*.JPG;*.JPEG;*.PNG");
    // The chooser answers later, when the main view may be gone, hence the SafePointer. The
    // chooser itself is kept in a member because JUCE needs it alive while its dialog is open.
    juce::Component::SafePointer<Main> self (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [self] (const juce::FileChooser& chooser)
                              {
                                  // A cancelled dialog gives an empty file, which fails
                                  // existsAsFile and changes nothing.
                                  const auto file = chooser.getResult();
                                  if (self != nullptr && file.existsAsFile())
                                      self->applyCoverFile (file);
                              });
}

void Main::applyCoverFile (const juce::File& file)
{
    CoverArt cover;
    juce::String error;
    if (!isUtf8Text (file.getFullPathName())) // chosen and dropped names come through JUCE unchecked
    {
        showStatus (juce::String::fromUTF8 ("Esa imagen no se abrió: su nombre no es texto UTF-8 válido"));
        return;
    }
    if (!loadCoverFile (file, cover, error))
    {
        showStatus (error);
        return;
    }

    // Reached only once the file has been read and accepted, so a refused one leaves the covers
    // and the remembered folder as they were.
    setCover (cover);
    settings.lastDir = file.getParentDirectory().getFullPathName();
    settings.save();
    showStatus ("Portada puesta en " + juce::String ((int)getTargetTracks().size()) + " tema(s)");
}

void Main::cropCoverToSquare()
{
    // The picture comes from the current track, whichever tracks are marked.
    const auto* current = getCurrentTrack();
    if (current == nullptr)
        return;
    if (!fitsFullDecode (current->data.sheet.cover))
    {
        showStatus (coverTooLargeText());
        return;
    }
    const auto image = decodeCover (current->data.sheet.cover);
    if (!image.isValid())
        return;

    // The shorter side decides: 1600 x 1200 gives 1200 x 1200, with 200 pixels cut from the left
    // and from the right.
    const int side = juce::jmin (image.getWidth(), image.getHeight());
    setCover (encodeCoverJpeg (centredSquare (image, side)));
    showStatus ("Portada recortada a " + juce::String (side) + times + juce::String (side));
}

void Main::showCoverSizeMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String::fromUTF8 ("TAMAÑO DE LA PORTADA"));
    for (int i = 0; i < (int)std::size (coverSizes); ++i)
        menu.addItem (firstSizeItem + i, juce::String::fromUTF8 (coverSizes[i].caption));

    showMenuFor (menu, &coverSizeButton, &Main::resizeCover);
}

void Main::resizeCover (int itemId)
{
    // Item 2 gives coverSizes[1], a side of 1400. An id of 0, JUCE's result for a dismissed menu,
    // lies below firstSizeItem and does nothing.
    if (itemId < firstSizeItem || itemId >= firstSizeItem + (int)std::size (coverSizes))
        return;
    const int side = coverSizes[itemId - firstSizeItem].side;

    const auto* current = getCurrentTrack();
    if (current == nullptr || current->data.sheet.cover.data.isEmpty())
    {
        showStatus ("Primero pon una portada");
        return;
    }
    if (!fitsFullDecode (current->data.sheet.cover))
    {
        showStatus (coverTooLargeText());
        return;
    }
    const auto image = decodeCover (current->data.sheet.cover);
    if (!image.isValid())
        return;

    const int original = juce::jmin (image.getWidth(), image.getHeight());
    // Set only after the decode succeeded, so a refused resize leaves the button showing the
    // earlier choice.
    coverSize = side;
    coverSizeButton.setButtonText (juce::String::fromUTF8 ("Tamaño: ") + juce::String (side) + times +
                                   juce::String (side) + juce::String::fromUTF8 ("  ▾"));
    setCover (encodeCoverJpeg (centredSquare (image, side)));
    // A 1600 x 1200 cover resized to 3000 has only 1200 pixels to draw from, so the user is told
    // it was enlarged.
    if (original < side)
        showStatus ("Ojo: la imagen original era de " + juce::String (original) +
                    juce::String::fromUTF8 (" px, se agrandó"));
}

void Main::removeCover()
{
    // An empty CoverArt is what a track without a cover holds.
    if (!getTargetTracks().empty())
        setCover ({});
}

} // namespace sx::ui
