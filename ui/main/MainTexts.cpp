/*
 * Builds the Spanish texts of the footer and of the save and export buttons from counts and flags
 * passed in. The functions keep no state, so Main::paint and Main::refreshButtons can call them
 * whenever they redraw or refresh.
 */
#include "ui/main/MainTexts.h"

#include "sheet/NamingPatterns.h"

namespace sx::ui
{

juce::String selectionSummary (int marked, int total)
{
    return juce::String (marked) + " de " + juce::String (total) + " archivos seleccionados";
}

juce::String unsavedSummary (int unsaved)
{
    if (unsaved == 1)
        return "1 cambio sin guardar";
    if (unsaved > 1)
        return juce::String (unsaved) + " cambios sin guardar";
    return "Todo guardado";
}

bool isStatusActive (juce::uint32 now, juce::uint32 expiry)
{
    // An expiry of 0 is never active, as no unsigned value lies below it; Main::timerCallback
    // stores 0 to retire a message.
    return now < expiry;
}

juce::String footerMessage (bool statusActive, const juce::String& status, int pendingAnalyses)
{
    if (statusActive)
        return status;
    if (pendingAnalyses > 0)
        return juce::String::fromUTF8 ("Analizando… ") + juce::String (pendingAnalyses) + " pendiente(s)";
    return juce::String::fromUTF8 ("Doble clic en una celda para editarla · Supr quita de la lista");
}

juce::String addingProgress (int done, int total)
{
    return "Agregando " + juce::String (done) + " de " + juce::String (total) + juce::String::fromUTF8 (" archivos…");
}

juce::String searchingProgress (int found)
{
    return juce::String::fromUTF8 ("Buscando audio… ") + juce::String (found) + " archivos";
}

juce::String exampleExportName (const juce::String& pattern, bool wav, bool mp3, const TagSheet& sheet,
                                const juce::String& sourcePath)
{
    // MP3 alone gives ".mp3"; WAV alone, both together or neither give ".wav".
    return buildFileName (pattern, sheet, sourcePath) + (mp3 && !wav ? ".mp3" : ".wav");
}

juce::String saveButtonCaption (int unsaved)
{
    if (unsaved < 1)
        return "Guardar todo";
    return "Guardar todo (" + juce::String (unsaved) + ")";
}

juce::String exportButtonCaption (int targets)
{
    const auto caption = juce::String::fromUTF8 ("⇣  EXPORTAR");
    if (targets <= 0)
        return caption;
    // One target reads "1 MASTER", two read "2 MASTERS"; zero has already returned the bare
    // caption.
    return caption + " " + juce::String (targets) + (targets == 1 ? " MASTER" : " MASTERS");
}

} // namespace sx::ui
