/*
 * Checks the functions that build the texts of the footer, the export example and the buttons.
 * They are called directly with plain counts and flags, so no view is needed. Most cases sit in
 * small tables that pair an input with its exact Spanish wording.
 */
#include "ui/main/MainTexts.h"

#include <gtest/gtest.h>

namespace
{

// Needed for accented letters and symbols: a juce::String made directly from a char pointer
// expects plain ASCII.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

TEST (MainTexts, FooterCounts)
{
    EXPECT_EQ (sx::ui::selectionSummary (0, 0), "0 de 0 archivos seleccionados");
    EXPECT_EQ (sx::ui::selectionSummary (3, 12), "3 de 12 archivos seleccionados");
    // Zero, one and many each have their own wording.
    const std::pair<int, const char*> unsaved[] = {{0, "Todo guardado"},
                                                   {1, "1 cambio sin guardar"},
                                                   {2, "2 cambios sin guardar"},
                                                   {140, "140 cambios sin guardar"}};
    for (const auto& [count, text] : unsaved)
        EXPECT_EQ (sx::ui::unsavedSummary (count), text);
}

TEST (MainTexts, TheStatusMessageComesBeforeTheAnalysisCountAndTheHint)
{
    const struct
    {
        // With a status active the pending count is ignored, as the first two rows show. The hint
        // is left for when there is neither.
        bool active;
        int pending;
        const char* expected;
    } cases[] = {
        {true, 4, "Cambio deshecho"},
        {true, 0, "Cambio deshecho"},
        {false, 4, "Analizando… 4 pendiente(s)"},
        {false, 1, "Analizando… 1 pendiente(s)"},
        {false, 0, "Doble clic en una celda para editarla · Supr quita de la lista"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::ui::footerMessage (c.active, "Cambio deshecho", c.pending), utf8 (c.expected));

    // Active strictly before the expiry; an expiry of 0 never is.
    EXPECT_TRUE (sx::ui::isStatusActive (1000, 4500));
    // The moment of expiry itself already counts as expired.
    EXPECT_FALSE (sx::ui::isStatusActive (4500, 4500));
    EXPECT_FALSE (sx::ui::isStatusActive (4501, 4500));
    EXPECT_FALSE (sx::ui::isStatusActive (0, 0));
}

TEST (MainTexts, TheExampleNameEndsInMp3OnlyWhenMp3IsOnAndWavOff)
{
    sx::TagSheet sheet;
    // Padded to two digits in the name: "3" becomes "03".
    sheet.fields[sx::TrackNumber] = "3";
    sheet.fields[sx::Artist] = utf8 ("Lía");
    sheet.fields[sx::Title] = "Noche";
    const auto pattern = utf8 ("{n} - {artista} - {titulo} (Master)");
    const struct
    {
        // The ending follows the toggles, not the source file's .flac. With both off it is still
        // .wav.
        bool wav, mp3;
        const char* extension;
    } cases[] = {{true, true, ".wav"}, {true, false, ".wav"}, {false, true, ".mp3"}, {false, false, ".wav"}};
    for (const auto& c : cases)
        EXPECT_EQ (sx::ui::exampleExportName (pattern, c.wav, c.mp3, sheet, "/m/x.flac"),
                   utf8 ("03 - Lía - Noche (Master)") + c.extension);
}

TEST (MainTexts, ButtonCaptions)
{
    // A negative count reads like zero.
    const std::pair<int, const char*> save[] = {
        {0, "Guardar todo"}, {-1, "Guardar todo"}, {1, "Guardar todo (1)"}, {27, "Guardar todo (27)"}};
    for (const auto& [unsaved, text] : save)
        EXPECT_EQ (sx::ui::saveButtonCaption (unsaved), text);
    const std::pair<int, const char*> exports[] = {
        {0, "⇣  EXPORTAR"}, {1, "⇣  EXPORTAR 1 MASTER"}, {2, "⇣  EXPORTAR 2 MASTERS"}, {3, "⇣  EXPORTAR 3 MASTERS"}};
    for (const auto& [targets, text] : exports)
        EXPECT_EQ (sx::ui::exportButtonCaption (targets), utf8 (text));
}

} // namespace
