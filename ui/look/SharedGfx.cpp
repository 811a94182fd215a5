/*
 * Finds the DejaVu fonts on the system, wraps each embedded Poppins face with them as fallbacks,
 * and hands out fonts and draws text from the result. The typefaces are built once, when
 * getInstance is first called, and live as long as the shared instance. Both font and drawText
 * reach them through getInstance, and font uses JUCE's default font when there is no instance or
 * typeface to use.
 */
#include "ui/look/SharedGfx.h"

#include "ui/look/FallbackTypeface.h"

#include "SondrixData.h"

#include <atomic>

namespace brin
{
namespace
{
    // The pointer is read without the lock on the usual path; the lock only serialises creation.
    struct Holder
    {
        juce::CriticalSection lock;
        std::atomic<SharedGfx*> instance{nullptr};
    };

    Holder holder;
    // Set while this thread runs the constructor. It is per thread, so other threads wait at the
    // lock instead of being turned away with null.
    thread_local bool constructing = false;

    // DejaVu ships with Debian (fonts-dejavu-core); other layouts are tried in turn. Missing files are fine.
    juce::File findSystemFont (const juce::String& fileName)
    {
        const juce::String home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        for (const auto& dir :
             {juce::String ("/usr/share/fonts/truetype/dejavu"), juce::String ("/usr/share/fonts/TTF"),
              juce::String ("/usr/share/fonts/dejavu"), juce::String ("/usr/share/fonts/dejavu-sans-fonts"),
              juce::String ("/usr/local/share/fonts"), home + "/.local/share/fonts", home + "/.fonts"})
        {
            const auto file = juce::File (dir).getChildFile (fileName);
            if (file.existsAsFile())
                return file;
        }
        // Elsewhere, look through the system font tree once per file name.
        const auto found =
            juce::File ("/usr/share/fonts")
                .findChildFiles (juce::File::findFiles, true, fileName, juce::File::FollowSymlinks::noCycles);
        // With several matches the first one found is taken; with none the result is an empty
        // File.
        return found.isEmpty() ? juce::File() : found.getFirst();
    }

    // When the embedded data cannot be loaded, the unwrapped typeface is returned as it is,
    // without fallbacks. The font method checks for null for this reason.
    juce::Typeface::Ptr makeTypeface (const char* data, int size, std::vector<FontFace> fallbacks)
    {
        auto primary = FontFace::fromMemory (data, (size_t)size);
        if (!primary.isValid())
            return primary.typeface;
        return new FallbackTypeface (std::move (primary), std::move (fallbacks));
    }
} // namespace

SharedGfx::SharedGfx()
{
    const auto sans = FontFace::fromFile (findSystemFont ("DejaVuSans.ttf"));
    const auto sansBold = FontFace::fromFile (findSystemFont ("DejaVuSans-Bold.ttf"));
    const auto mono = FontFace::fromFile (findSystemFont ("DejaVuSansMono.ttf"));
    const auto monoBold = FontFace::fromFile (findSystemFont ("DejaVuSansMono-Bold.ttf"));

    // Regular and Medium share the same fallbacks; Bold lists each bold DejaVu face ahead of its
    // regular one.
    regular = makeTypeface (SondrixData::PoppinsRegular_ttf, SondrixData::PoppinsRegular_ttfSize, {sans, mono});
    medium = makeTypeface (SondrixData::PoppinsMedium_ttf, SondrixData::PoppinsMedium_ttfSize, {sans, mono});
    bold =
        makeTypeface (SondrixData::PoppinsBold_ttf, SondrixData::PoppinsBold_ttfSize, {sansBold, sans, monoBold, mono});
}

SharedGfx::~SharedGfx()
{
    // A failed exchange overwrites its expected value, so a copy of this is passed. The pointer is
    // cleared only if it still refers to this object.
    auto* self = this;
    holder.instance.compare_exchange_strong (self, nullptr);
}

SharedGfx* SharedGfx::getInstance()
{
    if (auto* existing = holder.instance.load())
        return existing;

    const juce::ScopedLock sl (holder.lock);
    // Another thread may have finished creating the instance between the first check and taking
    // the lock.
    if (auto* existing = holder.instance.load())
        return existing;
    // The lock is re-entrant, so it would not stop a nested call from the constructor on this
    // thread; without this test such a call would construct again without end.
    if (constructing)
        return nullptr;

    constructing = true;
    auto* created = new SharedGfx();
    // Stored only after the constructor has returned, so readers that skip the lock find all three
    // typefaces set.
    holder.instance.store (created);
    constructing = false;
    return created;
}

juce::Typeface::Ptr SharedGfx::getMediumTypeface()
{
    auto* gfx = getInstance();
    return gfx != nullptr ? gfx->medium : nullptr;
}

juce::Font SharedGfx::font (float height, int weight)
{
    auto* gfx = getInstance();
    if (gfx == nullptr)
        return juce::Font (height);
    // Out-of-range weights are accepted: -1 gives Regular and 5 gives Bold.
    const auto& typeface = weight >= 2 ? gfx->bold : weight == 1 ? gfx->medium : gfx->regular;
    if (typeface == nullptr)
        return juce::Font (height);
    return juce::Font (typeface).withHeight (height);
}

void SharedGfx::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                          int weight, juce::Colour colour, juce::Justification justification, float extraSpacing)
{
    auto f = font (height, weight);
    // JUCE takes kerning as a proportion of the font height, so 2 px at height 14 becomes about
    // 0.143. The height must not be zero when spacing is asked for.
    if (extraSpacing != 0.0f)
        f.setExtraKerningFactor (extraSpacing / height);
    g.setFont (f);
    g.setColour (colour);
    g.drawText (text, area, justification, true);
}
} // namespace brin
