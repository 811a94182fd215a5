#pragma once

#include "support/MainTestAccess.h"
#include "support/TempHome.h"

#include <initializer_list>
#include <memory>

namespace sxtest
{

// A real main view over a temporary home folder, with access to its members. Header-only: the support library
// is shared with the core tests, which do not link the user interface.
struct MainFixture
{
    MainFixture()
        : view (sx::ui::createMainView())
        , main (dynamic_cast<sx::ui::Main&> (*view))
        , access (main)
    {
    }

    // Appends a track without reading any file: the path need not exist. Call main.applySearchFilter() and
    // main.refreshList() afterwards to bring the table up to date, or use addTracks.
    sx::Track& addTrack (const juce::String& path, bool marked = false)
    {
        auto track = std::make_unique<sx::Track>();
        track->id = access.nextTrackId()++;
        track->data.path = path;
        track->data.marked = marked;
        access.tracks().push_back (std::move (track));
        return *access.tracks().back();
    }

    // addTrack for each path, then the search filter and the list refresh, as adding files ends.
    void addTracks (std::initializer_list<const char*> paths, bool marked = false)
    {
        for (const auto* path : paths)
            addTrack (juce::String::fromUTF8 (path), marked);
        main.applySearchFilter();
        main.refreshList();
    }

    sx::Track& track (size_t index) { return *access.tracks()[index]; }

    TempHome home; // first: the view reads its settings from here
    std::unique_ptr<sx::ui::MainView> view;
    sx::ui::Main& main;
    sx::ui::MainTestAccess access;
};

} // namespace sxtest
