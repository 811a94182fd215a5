#include "sheet/TagSheet.h"

#include <gtest/gtest.h>

namespace
{

juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, strlen (text));
}

TEST (CoverBytes, SheetCopiesShareTheCoverUntilOneIsChanged)
{
    sx::TagSheet a;
    a.cover = {bytes ("portada original"), "image/png"};
    const auto* original = a.cover.data.getMemoryBlock().getData();

    auto b = a, c = a;
    EXPECT_TRUE (b.cover.data.sharesBufferWith (a.cover.data));
    EXPECT_EQ (static_cast<const sx::TagSheet&> (b).cover.data.getData(), original); // a reference, not a copy

    b.cover.data = bytes ("otra portada");                // replacing: a new buffer for b alone
    static_cast<char*> (c.cover.data.getData())[0] = 'P'; // writing: c detaches first
    EXPECT_TRUE (a.cover.data == bytes ("portada original"));
    EXPECT_EQ (a.cover.data.getMemoryBlock().getData(), original);
    EXPECT_TRUE (b.cover.data == bytes ("otra portada"));
    EXPECT_TRUE (c.cover.data == bytes ("Portada original"));
    EXPECT_FALSE (c.cover.data.sharesBufferWith (a.cover.data));

    // Equal bytes in separate buffers are the same cover; sizes and bytes tell covers apart.
    sx::TagSheet d;
    d.cover = {bytes ("portada original"), "image/png"};
    EXPECT_EQ (a, d);
    EXPECT_NE (a, c);
    EXPECT_TRUE (d.cover.data != bytes ("portada"));
}

TEST (CoverBytes, AWatchedBufferIsNeverWrittenAndExpiresWithItsLastHolder)
{
    sx::CoverBytes only (bytes ("abc"));
    const sx::CoverBytes::Watch watch (only);
    static_cast<char*> (only.getData())[0] = 'x'; // sole holder, but watched: written in a copy
    EXPECT_TRUE (only == bytes ("xbc"));
    EXPECT_TRUE (watch.expired()); // the watched buffer went unchanged with its last holder

    sx::CoverBytes kept (bytes ("def"));
    const sx::CoverBytes::Watch second (kept);
    auto copy = kept;
    kept = juce::MemoryBlock();
    EXPECT_FALSE (second.expired());
    copy.setSize (0);
    EXPECT_TRUE (second.expired());
    EXPECT_TRUE (second.lock().isEmpty());
}

} // namespace
