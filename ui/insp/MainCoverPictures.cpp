/*
 * Gets decoded covers to the inspector and the track list, either at once or through the decoder's
 * queue. coverDecodesUnderWay ties the two together: bytes are listed before they are requested
 * and taken off when their result arrives, so equal covers are not queued twice. onCoverDecoded
 * then caches the result, hands out thumbnails and refreshes whatever shows that cover.
 */
#include "ui/insp/InspRules.h"
#include "ui/insp/InspTitles.h"
#include "ui/jobs/PostResult.h"
#include "ui/main/Main.h"

#include <algorithm>

namespace sx::ui
{

const DecodedCover* Main::coverPictureNow (const CoverBytes& bytes, bool needPreview)
{
    if (bytes.isEmpty())
        return nullptr;
    // Width 0 marks bytes that do not decode. That entry is returned even when a preview is
    // wanted, as decoding again would fail again.
    if (const auto* found = coverPictures.find (bytes))
        if (!needPreview || found->preview.isValid() || found->width == 0)
            return found;
    if (isCoverDecodeUnderWay (bytes))
    {
        coverDecoder.hurry (bytes);
        return nullptr; // its result refreshes what shows it
    }
    // Decodes on the calling thread when the pictures, or just the preview, are not cached.
    return &coverPictures.get (bytes);
}

void Main::decodeThumbnailLater (Track& track)
{
    const auto& bytes = track.data.sheet.cover.data;
    // The key and the cleared thumbnail mark the track as waiting; onCoverDecoded tests both
    // before it hands over a picture.
    track.thumbnailKey = coverThumbnailKey (track.data.sheet.cover);
    track.thumbnail = {};
    if (bytes.isEmpty())
        return;
    if (const auto* found = coverPictures.find (bytes))
        track.thumbnail = found->thumbnail;
    else if (!isCoverDecodeUnderWay (bytes))
    {
        coverDecodesUnderWay.push_back (bytes);
        coverDecoder.request (bytes);
    }
}

bool Main::isCoverDecodeUnderWay (const CoverBytes& bytes) const
{
    return std::any_of (coverDecodesUnderWay.begin(), coverDecodesUnderWay.end(),
                        [&] (const CoverBytes& pending) { return pending == bytes; });
}

void Main::onCoverDecoded (const CoverBytes& bytes, const DecodedCover& decoded)
{
    // Matched by buffer, whereas isCoverDecodeUnderWay compares contents. Taken off before the
    // refresh below, so that coverPictureNow no longer counts these bytes as pending.
    coverDecodesUnderWay.erase (std::remove_if (coverDecodesUnderWay.begin(), coverDecodesUnderWay.end(),
                                                [&] (const CoverBytes& pending)
                                                { return pending.sharesBufferWith (bytes); }),
                                coverDecodesUnderWay.end());
    coverPictures.put (bytes, decoded);

    // Only tracks still waiting for this very cover take it: one edited meanwhile has had its thumbnail made.
    bool changed = false;
    for (auto& track : tracks)
    {
        const auto& cover = track->data.sheet.cover;
        // The size and the missing thumbnail are tested first, so most tracks are passed over
        // without comparing whole pictures.
        if (cover.data.getSize() == bytes.getSize() && !track->thumbnail.isValid() && cover.data == bytes &&
            track->thumbnailKey == coverThumbnailKey (cover))
        {
            track->thumbnail = decoded.thumbnail;
            changed = true;
        }
    }
    if (changed)
        table.repaint();

    auto* current = getCurrentTrack();
    const auto shown = shownTargetCover (current);
    if (shown.cover != nullptr && shown.cover->data == bytes)
        refreshInspector();
    if (current != nullptr && current->data.sheet.cover.data == bytes && inspTitles != nullptr)
        inspTitles->repaint();
}

CoverDecoder::Deliver Main::postingCoverDecodes()
{
    // The returned function runs on the decoder's thread, so it touches no member of the main
    // view; onCoverDecoded is called only from the posted function, which receives the view as an
    // argument.
    return [self = juce::Component::SafePointer<Main> (this)] (const CoverBytes& bytes, DecodedCover decoded) {
        postResult (self,
                    [bytes, decoded = std::move (decoded)] (Main& main) { main.onCoverDecoded (bytes, decoded); });
    };
}

} // namespace sx::ui
