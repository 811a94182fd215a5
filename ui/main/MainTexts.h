#pragma once

#include "sheet/TagSheet.h"

#include <juce_core/juce_core.h>

namespace sx::ui
{

// The texts the main view derives from its state: footer lines, example export name and button captions.

// "M de N archivos seleccionados"
juce::String selectionSummary (int marked, int total);

// "1 cambio sin guardar", "N cambios sin guardar" or "Todo guardado"
juce::String unsavedSummary (int unsaved);

// A status message is shown while the millisecond counter is below its expiry.
bool isStatusActive (juce::uint32 now, juce::uint32 expiry);

// The status message while it is shown, else the analyses still pending, else the editing hint.
juce::String footerMessage (bool statusActive, const juce::String& status, int pendingAnalyses);

// How far adding has got while its files are still being read: "Agregando 300 de 20000 archivos…".
juce::String addingProgress (int done, int total);
// While the folders given are still searched: "Buscando audio… 1200 archivos".
juce::String searchingProgress (int found);

// The name an export of this sheet would get: ".mp3" only when MP3 is the sole one of the two main formats.
juce::String exampleExportName (const juce::String& pattern, bool wav, bool mp3, const TagSheet& sheet,
                                const juce::String& sourcePath);

// "Guardar todo", with the unsaved count in brackets when there is one.
juce::String saveButtonCaption (int unsaved);

// "⇣  EXPORTAR", followed by the number of masters an export would write.
juce::String exportButtonCaption (int targets);

} // namespace sx::ui
