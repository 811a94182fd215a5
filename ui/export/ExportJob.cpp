#include "ui/export/ExportJob.h"

#include "platform/FileIdentity.h"
#include "platform/FolderEntry.h"
#include "sheet/ExportTrack.h"
#include "sheet/NamingPatterns.h"

#include <set>

namespace sx::ui
{

namespace
{
    // Any spelling of the same path, a link or a hard link counts, as it does for the export's own source check.
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().equalsIgnoreCase (b.getFullPathName()) || isSameExistingFile (a, b);
    }

    bool isListedSource (const juce::File& file, const juce::StringArray& sources)
    {
        for (const auto& source : sources)
            if (isSameFile (file, juce::File (source)))
                return true;
        return false;
    }

    // The names this run has written, compared ignoring case as the file systems of our users do.
    struct TakenNames
    {
        std::set<juce::String> paths;

        bool contains (const juce::File& file) const { return paths.count (file.getFullPathName().toLowerCase()) > 0; }
        void add (const juce::String& path) { paths.insert (path.toLowerCase()); }
    };

    struct NameChoice
    {
        juce::String pattern; // what exportTrack gets: the user's pattern, or a literal distinct name
        juce::String error;   // set when the file must not be written
    };

    NameChoice chooseName (const ExportRequest& request, const TrackData& track, int format, const TakenNames& taken)
    {
        const auto extension = exportExtension (format);
        const auto built = buildFileName (request.pattern, track.sheet, track.path);
        const auto target = entryOfFolder (request.folder, built + extension);

        // The track's own file is refused by exportTrack itself, with its own text.
        if (isListedSource (target, request.listedSources) && !isSameFile (target, juce::File (track.path)))
            return {{}, "El destino es el archivo de otro tema de la lista: elige otra carpeta o nombre"};
        if (!taken.contains (target))
            return {request.pattern, {}};

        for (int n = 2;; ++n)
        {
            const auto name = built + " (" + juce::String (n) + ")";
            const auto candidate = entryOfFolder (request.folder, name + extension);
            if (taken.contains (candidate) || isListedSource (candidate, request.listedSources))
                continue;
            // A name without tokens is its own pattern, unless a value of the sheet looks like one ("{x}").
            if (buildFileName (name, track.sheet, track.path) != name)
                return {{}, "Otro archivo de esta exportación ya se llama " + built + extension};
            return {name, {}};
        }
    }
} // namespace

ExportOutcome exportJob (juce::AudioFormatManager& formats, const ExportRequest& request,
                         const std::atomic<bool>& cancel, const std::function<void (double)>& onProgress)
{
    ExportOutcome outcome;
    outcome.folder = request.folder;
    const auto total = (double)(request.tracks.size() * request.formats.size());
    const std::function<bool()> shouldCancel = [&cancel] { return cancel.load(); };
    TakenNames taken;
    int done = 0;

    for (const auto& track : request.tracks)
    {
        for (const int format : request.formats)
        {
            if (cancel.load())
                break;

            auto choice = chooseName (request, track, format, taken);
            juce::String outPath, error = choice.error;
            const bool written = error.isEmpty() && exportTrack (formats, track, format, request.folder, choice.pattern,
                                                                 outPath, error, shouldCancel);
            if (written)
            {
                ++outcome.exported;
                outcome.lastFile = outPath;
                taken.add (outPath);
            }
            else if (!cancel.load())
            {
                outcome.failures.add (juce::File (track.path).getFileName() + ": " + error);
            }

            ++done;
            if (onProgress)
                onProgress (done / total);
        }
        if (cancel.load())
            break;
    }

    outcome.cancelled = cancel.load();
    return outcome;
}

juce::String exportedStatusText (int exported, const juce::File& folder)
{
    return juce::String (exported) + " archivo(s) exportados en " + folder.getFileName() +
           juce::String::fromUTF8 (" ✓");
}

} // namespace sx::ui
