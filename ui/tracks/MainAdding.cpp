#include "ui/main/Main.h"

#include "platform/FileIdentity.h"
#include "platform/Utf8Text.h"
#include "sheet/TagFile.h"
#include "ui/dialogs/UnreadableNames.h"
#include "ui/tracks/AudioFileSearch.h"
#include "ui/widgets/ImageFile.h"

#include <map>
#include <set>
#include <vector>

namespace sx::ui
{

namespace
{
    const CreditTemplate* findTemplate (const std::vector<CreditTemplate>& templates, const juce::String& name)
    {
        for (const auto& t : templates)
            if (t.name == name)
                return &t;
        return nullptr;
    }

    // Fills the empty credit fields of a new track's edited sheet; a field of blanks counts as filled.
    void fillFromTemplate (TagSheet& sheet, const CreditTemplate& credits)
    {
        for (const int field : creditFields)
        {
            auto& value = sheet.fields[(size_t)field];
            if (value.isEmpty() && credits.values[(size_t)field].isNotEmpty())
                value = credits.values[(size_t)field];
        }
    }

    // The chooser opens where the user last added from; a setting that is no absolute path is ignored.
    juce::File lastFolder (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    juce::String addedStatus (int added, int alreadyListed, bool anyItems)
    {
        if (added > 0)
        {
            auto text = juce::String (added) + (added == 1 ? " tema agregado" : " temas agregados");
            if (alreadyListed > 0)
                text << " (" << juce::String (alreadyListed) << " ya estaban)";
            return text;
        }
        if (alreadyListed > 0)
            return juce::String::fromUTF8 ("Esos temas ya están en la lista");
        if (anyItems)
            return juce::String::fromUTF8 ("No hay audio compatible ahí (WAV, MP3, FLAC, M4A, AIFF)");
        return {};
    }

    // Equal cover bytes read from several files (an album's artwork) are kept once: the new cover takes the buffer
    // of an equal one already listed. A memory saving only: equal bytes compare equal either way. The listed
    // buffers are filed by size, so a new cover is compared with the few of its size alone.
    class ListedCovers
    {
    public:
        void add (const CoverBytes& bytes)
        {
            if (bytes.isEmpty())
                return;
            auto& sameSize = bySize[bytes.getSize()];
            for (const auto& listed : sameSize)
                if (listed.sharesBufferWith (bytes))
                    return;
            sameSize.push_back (bytes);
        }

        void share (CoverBytes& bytes) const
        {
            if (bytes.isEmpty())
                return;
            const auto it = bySize.find (bytes.getSize());
            if (it == bySize.end())
                return;
            for (auto listed = it->second.rbegin(); listed != it->second.rend(); ++listed) // the newest first
                if (*listed == bytes)
                {
                    bytes = *listed;
                    return;
                }
        }

    private:
        std::map<size_t, std::vector<CoverBytes>> bySize;
    };

    // A path is already listed when it is the same text or names the same file (a link, another spelling of the
    // folder). Names differing only in case are different files on this file system.
    struct ListedPaths
    {
        std::set<juce::String> paths, identities;

        bool contains (const juce::String& path, const juce::String& identity) const
        {
            return paths.count (path) > 0 || (identity.isNotEmpty() && identities.count (identity) > 0);
        }

        void add (const juce::String& path, const juce::String& identity)
        {
            paths.insert (path);
            if (identity.isNotEmpty())
                identities.insert (identity);
        }
    };
} // namespace

void Main::addFiles (const juce::Array<juce::File>& items)
{
    addItems (items, {});
}

void Main::addItems (const juce::Array<juce::File>& items, juce::StringArray unreadable)
{
    const auto candidates = collectAudioPaths (items, &unreadable);

    ListedPaths listed;
    ListedCovers covers;
    for (const auto& track : tracks)
    {
        listed.add (track->data.path, fileIdentity (juce::File (track->data.path)));
        covers.add (track->data.fileSheet.cover.data);
        covers.add (track->data.sheet.cover.data);
    }
    const auto* credits = findTemplate (templates, settings.autoTemplate);

    int added = 0, alreadyListed = 0;
    for (const auto& path : candidates)
    {
        const juce::File file (path);
        if (file.getFileName().startsWithChar ('.'))
            continue; // leftovers of the safe save and other hidden files
        const auto identity = fileIdentity (file);
        if (listed.contains (path, identity))
        {
            ++alreadyListed;
            continue;
        }
        listed.add (path, identity);

        auto track = std::make_unique<Track>();
        track->id = nextTrackId++;
        auto& data = track->data;
        data.path = path;
        data.readOk = readTagSheet (file, data.fileSheet, data.info, data.readError);
        covers.share (data.fileSheet.cover.data);
        covers.add (data.fileSheet.cover.data);
        data.sheet = data.fileSheet;
        if (credits != nullptr)
            fillFromTemplate (data.sheet, *credits);
        decodeThumbnailLater (*track);
        tracks.push_back (std::move (track));
        trackChanged (*tracks.back());
        if (data.readOk)
            queueAnalysis (*tracks.back());
        ++added;
    }

    if (!candidates.isEmpty())
        settings.lastDir = juce::File (candidates[0]).getParentDirectory().getFullPathName();
    settings.save();

    applySearchFilter();
    refreshList();
    if (const auto status = addedStatus (added, alreadyListed, !items.isEmpty()); status.isNotEmpty())
        showStatus (status);
    showUnreadableNames (unreadable, this);
}

void Main::chooseFilesToAdd()
{
    fileChooser =
        std::make_unique<juce::FileChooser> ("Agrega tus masters", lastFolder (settings.lastDir), audioWildcard, true);
    juce::Component::SafePointer<Main> self (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                                  juce::FileBrowserComponent::canSelectMultipleItems,
                              [self] (const juce::FileChooser& chooser)
                              {
                                  if (auto* main = self.getComponent())
                                      main->addFiles (chooser.getResults());
                              });
}

void Main::chooseFolderToAdd()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Elige la carpeta con tus masters",
                                                       lastFolder (settings.lastDir), juce::String(), true);
    juce::Component::SafePointer<Main> self (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [self] (const juce::FileChooser& chooser)
                              {
                                  auto* main = self.getComponent();
                                  const auto folder = chooser.getResult();
                                  if (main != nullptr && folder != juce::File() && folder.isDirectory())
                                      main->addFiles ({folder});
                              });
}

bool Main::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

void Main::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void Main::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void Main::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragOver = false;
    // JUCE decodes the dropped names unchecked: the ones that are not text never become files.
    juce::StringArray paths, unreadable;
    for (const auto& path : files)
    {
        if (isUtf8Text (path))
            paths.add (path);
        else
            unreadable.add (utf8ForDisplay (path));
    }
    if (files.size() == 1 && paths.size() == 1 && isImageFile (paths[0]) && !tracks.empty())
    {
        applyCoverFile (juce::File (paths[0]));
        return;
    }
    juce::Array<juce::File> items;
    for (const auto& path : paths)
        items.add (juce::File (path));
    addItems (items, unreadable);
}

} // namespace sx::ui
