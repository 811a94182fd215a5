#include "sheet/ExportTrack.h"

#include "platform/FileIdentity.h"
#include "platform/FileNameLimit.h"
#include "platform/FileReplace.h"
#include "platform/FolderEntry.h"
#include "platform/HeldFolder.h"
#include "platform/PlatformAudioFormats.h"
#include "sheet/FailureTrackingStream.h"
#include "sheet/Mp3Encoder.h"
#include "sheet/NamingPatterns.h"
#include "sheet/SafeSave.h"
#include "sheet/SampleRange.h"

#include <vector>

namespace sx
{

namespace
{

    constexpr int copyBlockSamples = 16384;
    constexpr size_t fileBufferSize = 32768;
    constexpr const char* cancelledText = "Cancelado";
    constexpr const char* folderChangedText =
        "La carpeta de destino cambió de nombre o se borró durante la exportación";

    // Another spelling, a link or the target's own name must never lead the export to delete or replace the source.
    // Names that differ only in letter case are two files where the source's folder tells case apart (the device
    // and inode then decide), and one file wherever that cannot be shown.
    bool isSource (const juce::File& file, const juce::File& source)
    {
        const auto& path = file.getFullPathName();
        if (path == source.getFullPathName() || isSameExistingFile (file, source))
            return true;
        return path.equalsIgnoreCase (source.getFullPathName()) && !tellsLetterCaseApart (source);
    }

    int bitsForExport (const juce::AudioFormatReader& reader)
    {
        const bool deep = reader.bitsPerSample >= 24 || reader.usesFloatingPointData || reader.bitsPerSample == 0;
        return deep ? 24 : 16;
    }

    // Decodes the source into the writer's format. Returns the failure text, or an empty text on success.
    juce::String writeThroughJuce (juce::AudioFormatReader& reader, juce::FileOutputStream& file, int format,
                                   const std::function<bool()>& shouldCancel)
    {
        std::unique_ptr<juce::AudioFormat> writerFormat;
        if (format == ExportFlac)
            writerFormat = std::make_unique<juce::FlacAudioFormat>();
        else
            writerFormat = std::make_unique<juce::WavAudioFormat>();

        // The source's own rate, also above 192 kHz: the samples are copied unchanged, so any other rate in the
        // header would change the speed. A rate the writer refuses fails below.
        const auto channels = (unsigned int)juce::jmin ((int)reader.numChannels, 2);
        bool streamFailed = false;
        auto stream = std::make_unique<FailureTrackingStream> (file, streamFailed);
        std::unique_ptr<juce::AudioFormatWriter> writer (writerFormat->createWriterFor (
            stream.get(), reader.sampleRate, channels, bitsForExport (reader), {}, format == ExportFlac ? 5 : 0));
        if (writer == nullptr)
            return "Este formato no acepta el audio de origen";
        stream.release(); // the writer owns it now

        // Integer sources go through JUCE's integer path, which keeps every bit; its float path would round a
        // 16-bit sample down by one step about half the time.
        const int readerChannels = (int)reader.numChannels;
        juce::AudioBuffer<float> block (readerChannels, copyBlockSamples);
        std::vector<int*> intChannels ((size_t)readerChannels + 1, nullptr);
        for (int c = 0; c < readerChannels; ++c)
            intChannels[(size_t)c] = reinterpret_cast<int*> (block.getWritePointer (c));

        for (juce::int64 pos = 0; pos < reader.lengthInSamples;)
        {
            if (shouldCancel && shouldCancel())
                return cancelledText;

            const auto n = (int)juce::jmin ((juce::int64)copyBlockSamples, reader.lengthInSamples - pos);
            bool written = false;
            if (reader.usesFloatingPointData)
            {
                if (!reader.read (&block, 0, n, pos, true, true))
                    return juce::String::fromUTF8 (damagedAudioText);
                // The writer clips at full scale, but turns NaN into a click of half scale.
                for (int c = 0; c < (int)channels; ++c)
                    holdInRange (block.getWritePointer (c), n, 1.0f);
                written = writer->writeFromFloatArrays (block.getArrayOfReadPointers(), readerChannels, n);
            }
            else
            {
                if (!reader.read (intChannels.data(), readerChannels, pos, n, false))
                    return juce::String::fromUTF8 (damagedAudioText);
                written = writer->write (const_cast<const int**> (intChannels.data()), n);
            }
            pos += n;
            if (!written)
                return "Error al escribir el audio";
        }

        writer.reset(); // writes the last block and the header
        file.flush();
        if (streamFailed || file.getStatus().failed())
            return "Error al escribir el audio";
        return {};
    }

} // namespace

juce::String exportExtension (int format)
{
    if (format == ExportMp3)
        return ".mp3";
    if (format == ExportFlac)
        return ".flac";
    return ".wav";
}

bool exportTrack (juce::AudioFormatManager& formats, const TrackData& track, int format, const juce::File& folder,
                  const juce::String& pattern, juce::String& outPath, juce::String& error,
                  std::function<bool()> shouldCancel)
{
    if (!folder.isDirectory() && folder.createDirectory().failed())
    {
        error = "No se pudo crear la carpeta de destino";
        return false;
    }

    // Held from here on: a folder renamed or removed meanwhile still gets its temporary removed, and is named as
    // the reason of the failure instead of whatever step it broke.
    const HeldFolder held (folder);
    if (!held.valid())
    {
        error = "No se pudo escribir en la carpeta de destino";
        return false;
    }

    const juce::File source (track.path);
    const auto extension = exportExtension (format);
    const auto target = entryOfFolder (folder, buildFileName (pattern, track.sheet, track.path) + extension);
    if (!fileNameFits (target))
    {
        error = "El nombre del archivo es demasiado largo";
        return false;
    }
    const auto temporary = hiddenSiblingFor (target, ".part");

    if (isSource (target, source) || isSource (temporary, source))
    {
        error = "El destino es el mismo archivo original: elige otra carpeta o nombre";
        return false;
    }

    // A leftover that cannot be removed would have the new audio appended to it.
    if (!temporary.deleteFile())
    {
        error = "No se pudo escribir en la carpeta de destino";
        return false;
    }

    auto fail = [&] (const juce::String& message)
    {
        held.removeEntry (temporary.getFileName());
        error = message != cancelledText && !held.isStillAt() ? juce::String::fromUTF8 (folderChangedText) : message;
        return false;
    };

    // Only audio is exported: a source must open and hold at least one frame, also when it is copied byte for
    // byte, or an export of random bytes, or an MP3 of tags alone, would be reported as done.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
    if (reader == nullptr || reader->lengthInSamples <= 0)
    {
        error = "No se pudo leer el audio de " + source.getFileName();
        return false;
    }
    // A damaged master is never handed on as if it were whole.
    if (holdsDamagedAudio (*reader))
    {
        error = juce::String::fromUTF8 (damagedAudioText);
        return false;
    }

    if (format == ExportWav && formatNameForPath (track.path) == "WAV")
    {
        reader.reset();
        // JUCE's copy does not report failed writes: a copy of another size is a failed one.
        if (!source.copyFileTo (temporary) || temporary.getSize() != source.getSize())
            return fail ("No se pudo copiar el archivo");
    }
    else
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary, fileBufferSize);
        if (!stream->openedOk() || stream->getPosition() != 0)
        {
            stream.reset();
            return fail ("No se pudo escribir en la carpeta de destino");
        }

        if (format == ExportMp3)
        {
            juce::String mp3Error;
            bool encoded = encodeMp3 (*reader, *stream, mp3Error, shouldCancel);
            stream->flush();
            if (encoded && stream->getStatus().failed())
            {
                encoded = false;
                mp3Error = "No se pudo escribir el archivo MP3";
            }
            stream.reset();
            reader.reset();
            if (!encoded)
                return fail (mp3Error);
        }
        else
        {
            const auto failure = writeThroughJuce (*reader, *stream, format, shouldCancel);
            stream.reset();
            reader.reset();
            if (failure.isNotEmpty())
                return fail (failure);
        }
    }

    // The steps below reach the temporary by its path, which must still lead into the folder.
    juce::String tagError;
    if (!held.isStillAt() || !saveTagSheetSafely (temporary, track.sheet, tagError))
        return fail (tagError);

    // One rename: an earlier export under this name is replaced in a single step, or stays as it was.
    if (!held.isStillAt() || !replaceFileDurably (temporary, target))
        return fail ("No se pudo crear " + target.getFileName());

    outPath = target.getFullPathName();
    return true;
}

} // namespace sx
