// Moving the selection through a list whose tracks carry 3000 x 3000 JPEG covers: the inspector refresh, the
// player caption and one paint of the headings and readouts per click. Prints the median time of a click onto a
// track with another cover, of a click onto a track with the same cover (decoded once, then reused), and of
// decoding and scaling one such cover alone, the floor for a new cover. Run under a display
// (xvfb-run -a build/bench/InspBench): the main view is a real component.
#include "sheet/TagFile.h"
#include "support/BenchHome.h"
#include "support/MainTestAccess.h"
#include "support/MessagePump.h"
#include "ui/insp/InspTitles.h"
#include "ui/main/Main.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int coverCount = 12; // two tracks share each cover
constexpr int side = 3000;

sx::CoverArt makeCover (int seed)
{
    juce::Image image (juce::Image::RGB, side, side, false);
    juce::Random random (seed);
    for (int y = 0; y < side; y += 8)
        for (int x = 0; x < side; x += 8)
            image.clear ({x, y, 8, 8}, juce::Colour ((juce::uint32)random.nextInt() | 0xff000000u));
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.92f);
    jpeg.writeImageToStream (image, out);
    return {out.getMemoryBlock(), "image/jpeg"};
}

bool writeWav (const juce::File& file, const sx::CoverArt& cover)
{
    {
        std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 44100.0, 2, 16, {}, 0));
        if (writer == nullptr)
            return false;
        out.release();
        juce::AudioBuffer<float> buffer (2, 4410);
        buffer.clear();
        if (!writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            return false;
    }
    sx::TagSheet sheet;
    sheet.fields[sx::Title] = file.getFileNameWithoutExtension();
    sheet.cover = cover;
    juce::String error;
    return sx::writeTagSheet (file, sheet, error);
}

template <typename Body> double millisecondsOf (Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

sx::ui::InspTitles* findTitles (juce::Component& c)
{
    if (auto* titles = dynamic_cast<sx::ui::InspTitles*> (&c))
        return titles;
    for (auto* child : c.getChildren())
        if (auto* found = findTitles (*child))
            return found;
    return nullptr;
}

int run (const juce::File& folder)
{
    if (!folder.createDirectory())
        return 1;
    std::vector<sx::CoverArt> covers;
    for (int i = 0; i < coverCount; ++i)
    {
        covers.push_back (makeCover (i));
        for (int twin = 0; twin < 2; ++twin)
            if (!writeWav (folder.getChildFile ("tema " + juce::String (i * 2 + twin).paddedLeft ('0', 2) + ".wav"),
                           covers.back()))
                return 1;
    }

    auto view = sx::ui::createMainView();
    view->addFiles ({folder});
    // The list's thumbnails decode in the background: let them all come in, as they would before a user clicks.
    sx::ui::MainTestAccess access (dynamic_cast<sx::ui::Main&> (*view));
    if (!sxtest::pumpUntil ([&] { return access.coverDecodesUnderWay().empty(); }, 60000))
        return 1;
    auto* titles = findTitles (*view);
    if (titles == nullptr)
        return 1;
    juce::Image canvas (juce::Image::ARGB, juce::jmax (titles->getWidth(), 1), juce::jmax (titles->getHeight(), 1),
                        true);
    auto click = [&] (int row)
    {
        return millisecondsOf (
            [&]
            {
                view->selectRow (row);
                juce::Graphics g (canvas);
                titles->paint (g);
            });
    };

    std::vector<double> newCover, sameCover, decodeAlone;
    for (int i = 0; i < coverCount; ++i)
    {
        newCover.push_back (click (i * 2));
        sameCover.push_back (click (i * 2 + 1));
        decodeAlone.push_back (millisecondsOf (
            [&]
            {
                const auto& data = covers[(size_t)i].data;
                auto image = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
                image = image.rescaled (472, 472, juce::Graphics::highResamplingQuality);
            }));
    }

    std::printf ("%d tracks, %d different %d x %d JPEG covers (%d KB each), median per click\n", coverCount * 2,
                 coverCount, side, side, (int)(covers[0].data.getSize() / 1024));
    std::printf ("  click onto another cover : %8.1f ms\n", medianOf (newCover));
    std::printf ("  click onto the same cover: %8.1f ms\n", medianOf (sameCover));
    std::printf ("  decode and scale alone   : %8.1f ms\n", medianOf (decodeAlone));
    return 0;
}

} // namespace

int main()
{
    return sxbench::runWithThrowawayHome (run);
}
