#include "sheet/SafeSave.h"

#include "platform/FileNameLimit.h"
#include "platform/FileReplace.h"
#include "platform/FileSaveLock.h"
#include "sheet/SameAudio.h"
#include "sheet/TagFile.h"

#include <cmath>

namespace sx
{
namespace
{
    constexpr double maxLengthDifferenceSeconds = 0.05;
    // Longer than any save of one file takes, the comparison of its decoded audio included.
    constexpr int saveLockWaitMs = 120 * 1000;

    bool fail (juce::String& error, const char* message)
    {
        error = juce::String::fromUTF8 (message);
        return false;
    }

    // The copy must read back, keep the file's duration, carry the title that was written and decode
    // to the very samples of the file. The tag library's duration alone cannot see damaged audio: it
    // is often 0 for both files when a damaged one loses its frames in the rewrite.
    bool copyPassesVerification (const juce::File& file, const juce::File& copy, const TagSheet& sheet)
    {
        TagSheet scratch;
        AudioInfo original, written;
        juce::String ignored;
        readTagSheet (file, scratch, original, ignored);

        TagSheet readBack;
        if (!readTagSheet (copy, readBack, written, ignored))
            return false;

        return std::abs (written.lengthSeconds - original.lengthSeconds) <= maxLengthDifferenceSeconds &&
               readBack.fields[Title] == sheet.fields[Title].trim() && decodesToSameAudio (file, copy);
    }
} // namespace

juce::File safeSaveTemporaryFor (const juce::File& file)
{
    return hiddenSiblingFor (file, ".sondrix");
}

bool saveTagSheetSafely (const juce::File& file, const TagSheet& sheet, juce::String& error)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return fail (error, "El archivo ya no existe");

    // A symbolic link stays a link: the save goes to the file it names, next to which the copy lies.
    const auto target = resolveSymbolicLinks (file);
    if (!target.existsAsFile())
        return fail (error, "El archivo ya no existe");
    if (!target.hasWriteAccess())
        return fail (error, "El archivo es de solo lectura");

    const auto temp = safeSaveTemporaryFor (target);
    if (!fileNameFits (temp)) // only an extension that leaves the name no room
        return fail (error, "El nombre del archivo es demasiado largo");

    // Held from the copy to the replace, so that another window's save of the file waits: each reported outcome
    // is then the one the file holds.
    const HeldFolder folder (target.getParentDirectory());
    const FileSaveLock lock (folder, target.getFileName(), saveLockWaitMs);
    switch (lock.state())
    {
        case FileSaveLock::State::locked:
            break;
        case FileSaveLock::State::missing:
            return fail (error, "El archivo ya no existe");
        case FileSaveLock::State::unreadable:
            return fail (error, "No hay espacio o permiso para guardar");
        case FileSaveLock::State::busy:
            return fail (error, "Otra ventana esta guardando este archivo: intentalo de nuevo");
    }

    // With the lock held, a temporary of this name that nobody holds is the leftover of an interrupted save.
    removeLeftoverTemporary (folder, temp.getFileName());
    ExclusiveTemporary copy (folder, temp.getFileName());
    if (!copy.valid() || !copyContentsDurably (lock.descriptor(), copy.descriptor()))
        return fail (error, "No hay espacio o permiso para guardar");

    juce::String writeError;
    if (!writeTagSheet (copy.file(), sheet, writeError))
    {
        error = writeError;
        return false;
    }

    if (!copyPassesVerification (target, copy.file(), sheet))
        return fail (error, "La verificacion fallo: el archivo original no se toco");

    if (!copy.replace (target.getFileName()))
        return fail (error, "No se pudo reemplazar el archivo (esta abierto en otro programa?)");
    return true;
}

} // namespace sx
