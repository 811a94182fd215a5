/*
 * Turns cover sizes and analysis numbers into the short texts and colours that the inspector
 * paints; nothing here draws or keeps state between calls. Missing values become a dash, so
 * callers can draw each result without checks of their own.
 */
#include "ui/insp/Readouts.h"

#include "sheet/KeyNames.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace sx::ui
{

namespace
{
    const auto none = juce::String::fromUTF8 ("—");
} // namespace

juce::String coverLine (int width, int height, const juce::String& mimeType, size_t byteCount)
{
    // Any type without "png" in it is shown as JPG. The division drops the remainder: 524800 bytes
    // read 512 KB, and less than 1024 reads 0 KB.
    return juce::String (width) + juce::String::fromUTF8 (" × ") + juce::String (height) +
           juce::String::fromUTF8 (" px · ") + (mimeType.contains ("png") ? "PNG" : "JPG") +
           juce::String::fromUTF8 (" · ") + juce::String ((juce::uint64) (byteCount / 1024)) + " KB";
}

ColouredText coverSizeCheck (int width, int height)
{
    if (width != height)
        return {juce::String::fromUTF8 ("⚠ No es cuadrada: usa Recortar"), palette::caution};
    // Past the square test the width speaks for both sides: 3000 is good, 2999 and 1400 get the
    // caution colour, 1399 and the 0 of an undecoded cover get danger.
    if (width >= 3000)
        return {juce::String::fromUTF8 ("✓ Lista para distribuidoras"), palette::good};
    if (width >= 1400)
        return {juce::String::fromUTF8 ("✓ Bien · distribuidoras piden 3000"), palette::caution};
    return {juce::String::fromUTF8 ("⚠ Pequeña para distribuidoras"), palette::danger};
}

juce::String readoutCaption (int box)
{
    static const char* const captions[readoutBoxCount] = {"BPM", "TONO", "LUFS-I", "TRUE PEAK"};
    return captions[juce::jlimit ((int)bpmBox, (int)truePeakBox, box)];
}

ColouredText readoutValue (int box, const AnalysisResult* analysis)
{
    if (analysis == nullptr)
        return {none, palette::brightText};
    // Tested before ok, so a repeated analysis shows the ellipsis instead of the earlier numbers.
    if (analysis->analysing)
        return {juce::String::fromUTF8 ("…"), palette::brightText};
    if (!analysis->ok)
        return {none, palette::brightText};

    switch (box)
    {
        case bpmBox: // halves go to the even neighbour, as when the tempo fills the sheet
            return {analysis->bpm > 0.0f ? juce::String ((int)std::nearbyint (analysis->bpm)) : none,
                    palette::brightText};
        case keyBox:
            // Key 0 is a valid key; only negative values mean that none was found.
            return {analysis->key >= 0 ? keyTextForFileName (keyName (analysis->key)) : none, palette::brightText};
        case loudnessBox:
            // Levels of -90 or below show the dash, and so does NaN, for which the comparison is
            // false.
            return {analysis->lufsIntegrated > -90.0f ? juce::String (analysis->lufsIntegrated, 1) : none,
                    palette::brightText};
        default: // truePeakBox
        {
            const float peak = analysis->truePeakDb;
            // 0.3 is danger, 0.0 and -0.5 are caution, and exactly -1.0 is still normal.
            const auto colour = peak > 0.0f ? palette::danger : peak > -1.0f ? palette::caution : palette::brightText;
            return {peak > -90.0f ? juce::String (peak, 1) : none, colour};
        }
    }
}

// Shares the limits of the true peak box's colours: -1.0 gives no text, -0.5 the milder one and
// 0.2 the clipping one. The negated comparison also keeps NaN silent.
ColouredText truePeakWarning (const AnalysisResult* analysis)
{
    // Shown from the last good result, also while a new analysis runs.
    if (analysis == nullptr || !analysis->ok || !(analysis->truePeakDb > -1.0f))
        return {};
    if (analysis->truePeakDb > 0.0f)
        return {juce::String::fromUTF8 (
                    "⚠ El true peak pasa de 0 dB: el MP3 puede saturar. Baja el techo del limitador a -1 dB."),
                palette::danger};
    return {"True peak alto: para MP3 lo ideal es -1 dBTP o menos.", palette::caution};
}

} // namespace sx::ui
