#pragma once

// A real main view with tracks put straight into its list, for the inspector tests.

#include "support/MainTestAccess.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "ui/insp/FieldRow.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace sxtest
{

struct Inspector
{
    Inspector()
        : view (sx::ui::createMainView())
        , main (dynamic_cast<sx::ui::Main&> (*view))
        , a (main)
    {
    }

    ~Inspector()
    {
        if (main.isOnDesktop())
            main.removeFromDesktop();
    }

    // A listed track; hidden ones are left out of the table's rows as the search would.
    sx::Track& add (const juce::String& title, bool marked = true, bool hidden = false)
    {
        auto track = std::make_unique<sx::Track>();
        track->id = a.nextTrackId()++;
        track->data.path = "/music/" + title + ".wav";
        track->data.sheet.fields[sx::Title] = title;
        track->data.fileSheet = track->data.sheet;
        track->data.marked = marked;
        a.tracks().push_back (std::move (track));
        if (!hidden)
            a.visibleTracks().push_back (a.tracks().back().get());
        main.refreshList();
        return *a.tracks().back();
    }

    sx::ui::FieldRow& row (int field) { return *a.fieldRows()[(size_t)field]; }

    // Selects a table row and refreshes the inspector as a selection change does.
    void select (int row)
    {
        a.table().selectRow (row, false, true);
        main.refreshInspector();
    }

    // Puts the view on screen so its editors can take the keyboard focus; false when the display refuses it.
    bool focus (int field)
    {
        if (!main.isOnDesktop())
        {
            main.addToDesktop (0);
            main.setVisible (true);
        }
        auto& editor = row (field).editor;
        if (editor.getWidth() == 0)
            row (field).setBounds (14, 334 + field * 39, 430, 32); // before the layout places the rows
        editor.grabKeyboardFocus();
        if (!editor.hasKeyboardFocus (true))
            focusRefused = true;
        return !focusRefused;
    }

    // The display's focus went elsewhere during the test: another test process shares the display.
    bool focusLost() const
    {
        auto* peer = main.getPeer();
        return focusRefused || (peer != nullptr && !peer->isFocused());
    }

    bool focusRefused = false;

    // Types as the keyboard would and lets the editor's change messages arrive.
    void type (int field, const juce::String& text)
    {
        auto& editor = row (field).editor;
        for (auto c : text)
            editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
        pumpFor (30);
    }

    void press (int field, int keyCode)
    {
        row (field).editor.keyPressed (juce::KeyPress (keyCode));
        pumpFor (30);
    }

    juce::File dataFile (const char* name) const
    {
        return home.documents().getChildFile ("HARROWDENE/SONDRIX").getChildFile (name);
    }

    TempHome home; // first: the view reads its settings from here
    std::unique_ptr<sx::ui::MainView> view;
    sx::ui::Main& main;
    sx::ui::MainTestAccess a;
};

// Runs a scenario that needs the keyboard focus on a fresh view. Other test processes share the display and may
// take the focus away mid-way: such a run proves nothing, so its results are dropped and it runs again. A scenario
// returns early when focus() fails.
inline void withKeyboardFocus (const std::function<void (Inspector&)>& scenario)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        testing::TestPartResultArray results;
        bool lost = false;
        {
            testing::ScopedFakeTestPartResultReporter reporter (
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            Inspector t;
            scenario (t);
            lost = t.focusLost();
        }
        if (lost)
            continue;
        for (int i = 0; i < results.size(); ++i)
        {
            const auto& r = results.GetTestPartResult (i);
            ADD_FAILURE_AT (r.file_name() != nullptr ? r.file_name() : "", r.line_number()) << r.message();
        }
        return;
    }
    GTEST_SKIP() << "the display never kept the keyboard focus";
}

// A PNG cover of one colour.
inline sx::CoverArt pngCover (int width, int height, juce::Colour colour = juce::Colours::orange)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return {out.getMemoryBlock(), "image/png"};
}

// A JPEG cover of one colour, at the quality the cover commands write.
inline sx::CoverArt jpegCover (int width, int height, juce::Colour colour = juce::Colours::teal)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.92f);
    jpeg.writeImageToStream (image, out);
    return {out.getMemoryBlock(), "image/jpeg"};
}

} // namespace sxtest
