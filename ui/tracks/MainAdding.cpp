#include "ui/main/Main.h"
#include "ui/main/MainLayout.h"

#include "platform/FileIdentity.h"
#include "platform/Utf8Text.h"
#include "sheet/TagFile.h"
#include "ui/dialogs/UnreadableNames.h"
#include "ui/tracks/AddingRun.h"
#include "ui/tracks/AudioFileSearch.h"
#include "ui/widgets/ImageFile.h"

namespace sx::ui
{

namespace
{
    // A slice of adding reads tags on the message thread until it has read the most files or spent the time below,
    // whichever comes first, and never fewer files than the least: a small call is read whole before it returns.
    constexpr int mostFilesPerSlice = 100, leastFilesPerSlice = 25;
    constexpr double sliceMilliseconds = 40.0;
    // Directory entries a slice looks at while the paths are collected: small folders take one slice.
    constexpr int entriesPerSlice = 2000;

    // The result points into the given vector, so it holds only while that vector is unchanged.
    // The first match wins; null means no template has the name, and addFiles then leaves the
    // credits as read.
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
        // juce::File expects an absolute path, hence the test first; an empty File leaves the
        // starting folder to the chooser.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // 3 added and 2 listed before give "3 temas agregados (2 ya estaban)". The result is empty
    // when no items were given, as after a cancelled chooser, and addFiles then shows no status.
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
} // namespace

void Main::addFiles (const juce::Array<juce::File>& items)
{
    addItems (items, {});
}

void Main::addItems (const juce::Array<juce::File>& items, juce::StringArray unreadable)
{
    auto run = std::make_unique<AddingRun>();
    run->collector = std::make_unique<AudioPathCollector> (items);
    run->unreadable = std::move (unreadable);
    run->anyItems = !items.isEmpty();
    if (const auto* credits = findTemplate (templates, settings.autoTemplate))
        run->credits = *credits;
    addingRuns.push_back (std::move (run));
    // A call made while another is still being read waits its turn; a small one is read at once, whole.
    if (addingRuns.size() == 1)
        addNextSlice();
}

void Main::addNextSlice()
{
    auto& run = *addingRuns.front();
    if (run.collector != nullptr)
    {
        if (!run.collector->step (entriesPerSlice))
        {
            repaint (layoutMain (getWidth(), getHeight()).footer); // how many it has found so far
            addNextSliceLater();
            return;
        }
        run.candidates = run.collector->paths();
        run.unreadable.addArray (run.collector->unreadableNames());
        run.collector = nullptr;
        if (run.candidates.size() > mostFilesPerSlice)
        {
            addNextSliceLater(); // the reading has a slice of its own
            return;
        }
    }
    if (!run.begun)
    {
        for (const auto& track : tracks)
        {
            run.listed.add (track->data.path, fileIdentity (juce::File (track->data.path)));
            run.covers.add (track->data.fileSheet.cover.data);
            run.covers.add (track->data.sheet.cover.data);
        }
        run.begun = true;
    }

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const int least = run.next + leastFilesPerSlice;
    const int end = juce::jmin (run.candidates.size(), run.next + mostFilesPerSlice);
    for (; run.next < end; ++run.next)
    {
        if (run.next >= least && juce::Time::getMillisecondCounterHiRes() - started > sliceMilliseconds)
            break;
        const auto& path = run.candidates[run.next];
        const juce::File file (path);
        if (file.getFileName().startsWithChar ('.'))
            continue; // leftovers of the safe save and other hidden files
        const auto identity = fileIdentity (file);
        if (run.listed.contains (path, identity))
        {
            ++run.alreadyListed;
            continue;
        }
        run.listed.add (path, identity);

        auto track = std::make_unique<Track>();
        track->id = nextTrackId++;
        auto& data = track->data;
        data.path = path;
        data.readOk = readTagSheet (file, data.fileSheet, data.info, data.readError);
        run.covers.share (data.fileSheet.cover.data);
        run.covers.add (data.fileSheet.cover.data);
        data.sheet = data.fileSheet;
        if (run.credits.has_value())
            fillFromTemplate (data.sheet, *run.credits);
        decodeThumbnailLater (*track);
        tracks.push_back (std::move (track));
        trackChanged (*tracks.back());
        if (data.readOk)
            queueAnalysis (*tracks.back());
        ++run.added;
    }

    if (run.next < run.candidates.size())
    {
        // The rows read so far show, the footer tells how far the reading has got, and the rest follows.
        applySearchFilter();
        refreshList();
        addNextSliceLater();
        return;
    }

    const auto done = std::move (addingRuns.front());
    addingRuns.pop_front();
    if (!done->candidates.isEmpty())
        settings.lastDir = juce::File (done->candidates[0]).getParentDirectory().getFullPathName();
    settings.save();

    applySearchFilter();
    refreshList();
    if (const auto status = addedStatus (done->added, done->alreadyListed, done->anyItems); status.isNotEmpty())
        showStatus (status);
    showUnreadableNames (done->unreadable, this);

    if (!addingRuns.empty())
        addNextSliceLater();
}

void Main::addNextSliceLater()
{
    juce::Component::SafePointer<Main> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (auto* main = self.getComponent())
                main->addNextSlice();
        });
}

void Main::chooseFilesToAdd()
{
    // Kept in a member because launchAsync returns at once and the chooser must live until its
    // callback has run.
    fileChooser =
        std::make_unique<juce::FileChooser> ("Agrega tus masters", lastFolder (settings.lastDir), audioWildcard, true);
    // The view may be gone by the time the dialog closes; the SafePointer is then null and the
    // result is dropped.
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
                                  // Cancelling yields an empty File, which ends here without
                                  // touching the list.
                                  if (main != nullptr && folder != juce::File() && folder.isDirectory())
                                      main->addFiles ({folder});
                              });
}

bool Main::isInterestedInFileDrag (const juce::StringArray&)
{
    // Takes any drag, as unsuitable files are answered after the drop by the status text from
    // addFiles.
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
