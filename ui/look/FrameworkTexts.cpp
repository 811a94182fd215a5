/*
 * Replaces the application's JUCE translation table with a Spanish one, for the texts JUCE looks
 * up itself. A text with no entry keeps its original wording.
 */
#include "ui/look/FrameworkTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::ui
{

// Each left side must match JUCE's own string exactly, or the entry has no effect. FLNM has to
// survive in the translation, because JUCE puts the file name in its place.
void installSpanishFrameworkTexts()
{
    // JUCE's translation file format: one "original" = "translation" pair a line.
    static const char* const table = R"tbl(language: Español
"Cancel" = "Cancelar"
"Open" = "Abrir"
"Save" = "Guardar"
"Choose" = "Elegir"
"file:" = "archivo:"
"change..." = "cambiar…"
"Go up to parent directory" = "Subir a la carpeta superior"
"Choose a new file" = "Elige un archivo"
"Choose a new directory" = "Elige una carpeta"
"(no recently selected files)" = "(sin archivos recientes)"
"New Folder" = "Nueva carpeta"
"Create Folder" = "Crear carpeta"
"Please enter the name for the folder" = "Escribe el nombre de la carpeta"
"Couldn't create the folder!" = "No se pudo crear la carpeta"
"Add a folder..." = "Agregar una carpeta…"
"Change folder..." = "Cambiar de carpeta…"
"File already exists" = "El archivo ya existe"
"There's already a file called: FLNM" = "Ya hay un archivo llamado: FLNM"
"Are you sure you want to overwrite it?" = "¿Quieres reemplazarlo?"
"Overwrite" = "Reemplazar"
"Home folder" = "Carpeta personal"
"Desktop" = "Escritorio"
"Documents" = "Documentos"
"Music" = "Música"
"Pictures" = "Imágenes"
"Hard Drive" = "Disco"
"CD/DVD drive" = "Unidad de CD/DVD"
"Cut" = "Cortar"
"Copy" = "Copiar"
"Paste" = "Pegar"
"Delete" = "Eliminar"
"Select All" = "Seleccionar todo"
"Undo" = "Deshacer"
"Redo" = "Rehacer"
"Yes" = "Sí"
"No" = "No"
)tbl";
    // JUCE takes ownership of the new object and deletes the previous one. The false keeps key
    // matching case-sensitive, and fromUTF8 is needed for the accented letters.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (juce::String::fromUTF8 (table), false));
}

} // namespace sx::ui
