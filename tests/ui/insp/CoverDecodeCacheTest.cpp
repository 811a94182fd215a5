#include "InspHarness.h"

#include "ui/insp/CoverDecodeCache.h"

namespace
{

TEST (CoverDecodeCache, TwoCoversInTurnAreDecodedOnceEach)
{
    sx::ui::CoverDecodeCache cache (472);
    const auto a = sxtest::pngCover (944, 472), b = sxtest::pngCover (100, 100);
    const auto* first = cache.get (a.data).preview.getPixelData();
    EXPECT_EQ (cache.get (a.data).width, 944);
    EXPECT_EQ (cache.get (a.data).preview.getHeight(), 236);
    const auto* second = cache.get (b.data).preview.getPixelData();
    EXPECT_EQ (cache.get (a.data).preview.getPixelData(), first); // not decoded again
    EXPECT_EQ (cache.get (b.data).preview.getPixelData(), second);

    // Equal bytes in another block count as the same cover; anything undecodable gives 0 x 0 and no preview.
    juce::MemoryBlock copy (a.data);
    EXPECT_EQ (cache.get (copy).preview.getPixelData(), first);
    const auto& junk = cache.get (juce::MemoryBlock ("no es imagen", 12));
    EXPECT_EQ (junk.width, 0);
    EXPECT_FALSE (junk.preview.isValid());
    EXPECT_FALSE (cache.get ({}).preview.isValid());
}

} // namespace
