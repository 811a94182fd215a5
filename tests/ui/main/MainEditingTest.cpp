#include "support/MainFixture.h"

#include <gtest/gtest.h>

namespace
{

using sxtest::MainFixture;

// Encodes a real image, so the bytes decode again when a thumbnail is made from them.
sx::CoverArt pngCover (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return {out.getMemoryBlock(), "image/png"};
}

// The search box reports its changes asynchronously; the tests filter at once.
void search (MainFixture& m, const juce::String& query)
{
    // The false suppresses the change notification, so the filter runs just once, in the call
    // below.
    m.access.searchBox().setText (query, false);
    m.main.applySearchFilter();
}

// Reads the full list, so tracks hidden by a search are included.
juce::StringArray titles (MainFixture& m)
{
    juce::StringArray list;
    for (auto& track : m.access.tracks())
        list.add (track->data.sheet.fields[sx::Title]);
    return list;
}

TEST (MainEditing, CurrentMarkedAndTargetTracks)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
    m.main.selectRow (1);
    EXPECT_EQ (m.main.getCurrentTrack(), &m.track (1));
    EXPECT_TRUE (m.main.getMarkedTracks().empty());
    EXPECT_EQ (m.main.getTargetTracks(), std::vector<sx::Track*>{&m.track (1)}); // nothing marked: the current one

    // Marked tracks count in list order, also those the search hides.
    m.track (2).data.marked = true;
    m.track (0).data.marked = true;
    search (m, "b.wav");
    EXPECT_EQ (m.access.visibleTracks(), std::vector<sx::Track*>{&m.track (1)});
    // The selected track b is visible but unmarked, so it is left out as soon as other tracks are
    // marked.
    EXPECT_EQ (m.main.getTargetTracks(), (std::vector<sx::Track*>{&m.track (0), &m.track (2)}));

    search (m, "nada");
    // A search without hits leaves no row to be current; once the marks are cleared too, an edit
    // has no target at all.
    EXPECT_EQ (m.main.getCurrentTrack(), nullptr);
    for (auto& track : m.access.tracks())
        track->data.marked = false;
    EXPECT_TRUE (m.main.getTargetTracks().empty());
}

TEST (MainEditing, UndoKeepsSixtySnapshotsOfEveryTrack)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav"});
    m.main.selectRow (0);
    // Each edit stores the state before it. The 61st pushes out the oldest snapshot, the one with
    // the original title, so the stack holds v1 to v60 and sixty undos end at v1.
    for (int edit = 1; edit <= 61; ++edit)
        m.main.setField (sx::Title, "v" + juce::String (edit));
    EXPECT_EQ (m.access.undoStack().size(), 60u);
    for (int step = 0; step < 60; ++step)
    {
        m.main.undo();
        EXPECT_EQ (m.access.statusText(), juce::String ("Cambio deshecho"));
    }
    EXPECT_EQ (m.track (0).data.sheet.fields[sx::Title], juce::String ("v1")); // the first edit is beyond reach
    m.main.undo();
    EXPECT_EQ (m.access.statusText(), juce::String ("Nada que deshacer"));
    EXPECT_EQ (m.track (0).data.sheet.fields[sx::Title], juce::String ("v1"));
}

TEST (MainEditing, UndoRestoresListedTracksAndLeavesLaterOnesAlone)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav"});
    m.track (0).data.sheet.fields[sx::Title] = "A";
    m.track (1).data.sheet.fields[sx::Title] = "B";
    // The snapshot covers a and b. Track c is added later, so undo neither removes it nor touches
    // its title.
    m.main.pushUndo();
    // Changes without an undo step of their own (an analysis fill, say) go back too.
    m.track (0).data.sheet.fields[sx::Title] = "A2";
    m.track (1).data.sheet.fields[sx::Bpm] = "120";
    m.track (1).data.sheet.cover = pngCover (4, 4, juce::Colours::red);
    m.addTrack ("/m/c.wav").data.sheet.fields[sx::Title] = "C";
    m.track (0).data.marked = true;
    m.main.undo();
    EXPECT_EQ (titles (m), juce::StringArray ("A", "B", "C"));
    EXPECT_TRUE (m.track (1).data.sheet.fields[sx::Bpm].isEmpty());
    EXPECT_TRUE (m.track (1).data.sheet.cover.data.isEmpty());
    EXPECT_TRUE (m.track (0).data.marked); // marks are not part of a snapshot
    EXPECT_TRUE (m.access.undoStack().empty());
}

// Each step holds only the tracks changed after it was taken; going back step by step through the commands (no
// reach into the list behind the view's back) must still give every track its sheet of that moment, analysis fills
// included, and the unsaved count must follow.
TEST (MainEditing, StepByStepUndoThroughCommandsAndAnalysisFills)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav"});
    auto& a = m.track (0);
    auto& b = m.track (1);
    auto& save = m.access.saveButton();
    sx::ui::AnalysisOutcome found;
    found.ok = true;
    found.result.bpm = 124.0f;
    const auto fill = [&] (sx::Track& track)
    {
        ++m.access.pendingAnalyses();
        m.access.analysisResult (track.id, found);
    };
    const auto state = [&]
    {
        return a.data.sheet.fields[sx::Title] + "/" + a.data.sheet.fields[sx::Bpm] + " " +
               b.data.sheet.fields[sx::Title] + "/" + b.data.sheet.fields[sx::Bpm] + " " + save.getButtonText();
    };

    m.main.selectRow (0);
    m.main.setField (sx::Title, "A1");
    fill (b); // after the first step: undoing it takes the fill back
    m.main.setField (sx::Title, "A2");
    m.main.selectRow (1);
    m.main.setField (sx::Title, "B1");
    fill (a);
    EXPECT_EQ (state(), "A2/124 B1/124 Guardar todo (2)");

    const char* const back[] = {"A2/ /124 Guardar todo (2)", "A1/ /124 Guardar todo (2)", "/ / Guardar todo"};
    for (const auto* expected : back)
    {
        m.main.undo();
        EXPECT_EQ (state(), expected);
    }

    // Undone back to a step that holds the track already, its next change stays with what that step holds.
    m.main.selectRow (0);
    m.main.setField (sx::Title, "X1");
    m.main.setField (sx::Title, "X2");
    m.main.undo();
    fill (a);
    EXPECT_EQ (state(), "X1/124 / Guardar todo (1)");
    m.main.undo();
    EXPECT_EQ (state(), "/ / Guardar todo");
}

// A step keeps each part of a sheet at its own first change after it: a part changed later in the same step, after
// other parts of the track, still goes back to what it was when the step was taken. Texts, the track total and the
// cover alike.
TEST (MainEditing, UndoGivesEveryPartTheValueItHadWhenTheStepWasTaken)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav"});
    auto& a = m.track (0);
    a.data.sheet.fields[sx::Title] = "A";
    a.data.sheet.fields[sx::Genre] = "G";
    a.data.sheet.trackTotal = 10;
    m.track (1).data.sheet.fields[sx::Title] = "B";
    const auto red = pngCover (4, 4, juce::Colours::red);
    const auto blue = pngCover (4, 4, juce::Colours::blue);
    const auto state = [&]
    {
        const auto& sheet = a.data.sheet;
        const auto& cover = sheet.cover.data;
        return sheet.fields[sx::Title] + " " + sheet.fields[sx::Genre] + " " + juce::String (sheet.trackTotal) + " " +
               (cover.isEmpty()     ? "-"
                : cover == red.data ? "red"
                                    : "blue") +
               " " + m.track (1).data.sheet.fields[sx::Title];
    };
    // Each change is counted on its own (the list refresh compares the track), as separate commands would be.
    const auto change = [&] (auto&& edit)
    {
        edit (m.track (0).data.sheet);
        m.main.refreshList();
    };

    m.main.pushUndo();
    change ([] (sx::TagSheet& s) { s.fields[sx::Title] = "A1"; });
    change ([] (sx::TagSheet& s) { s.fields[sx::Genre] = "G1"; });
    change ([] (sx::TagSheet& s) { s.fields[sx::Title] = "A2"; });
    change ([] (sx::TagSheet& s) { s.trackTotal = 12; });
    change ([&] (sx::TagSheet& s) { s.cover = red; });
    m.main.pushUndo();
    change ([] (sx::TagSheet& s) { s.fields[sx::Genre] = "G2"; });
    change ([&] (sx::TagSheet& s) { s.cover = blue; });
    change ([] (sx::TagSheet& s) { s.fields[sx::Title] = "A3"; });
    change ([] (sx::TagSheet& s) { s.trackTotal = 0; });
    EXPECT_EQ (state(), "A3 G2 0 blue B");

    m.main.undo();
    EXPECT_EQ (state(), "A2 G1 12 red B");
    EXPECT_TRUE (a.data.sheet.cover.data.sharesBufferWith (red.data)); // the step kept the cover, not a copy
    m.main.undo();
    EXPECT_EQ (state(), "A G 10 - B");
}

// A track listed after a step has nothing in it, even once a newer step is undone and the track changes while the
// older one is the newest.
TEST (MainEditing, UndoLeavesATrackListedAfterTheStepAloneAcrossUndos)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav"});
    m.main.selectRow (0);
    m.main.setField (sx::Title, "A1");
    m.main.setField (sx::Title, "A2");
    auto& later = m.addTrack ("/m/b.wav");
    later.data.sheet.fields[sx::Title] = "B";
    m.main.refreshList();
    m.main.undo();
    sx::ui::AnalysisOutcome found;
    found.ok = true;
    found.result.bpm = 124.0f;
    ++m.access.pendingAnalyses();
    m.access.analysisResult (later.id, found);
    ASSERT_EQ (later.data.sheet.fields[sx::Bpm], juce::String ("124"));
    m.main.undo();
    EXPECT_EQ (m.track (0).data.sheet.fields[sx::Title], juce::String());
    EXPECT_EQ (later.data.sheet.fields[sx::Title], juce::String ("B"));
    EXPECT_EQ (later.data.sheet.fields[sx::Bpm], juce::String ("124"));
}

TEST (MainEditing, TheApplyToAllMaskChoosesTheTracksAFieldGoesTo)
{
    const struct
    {
        bool titleBitSet;
        bool othersMarked;
        const char* expected; // titles of the four tracks afterwards; the second one is selected
    } cases[] = {
        {false, true, "-,X,-,-"},
        {true, true, "X,-,X,X"}, // the marked tracks only, not the selected one
        {false, false, "-,X,-,-"},
        {true, false, "-,X,-,-"},
    };
    for (const auto& c : cases)
    {
        // A new fixture for each case, so marks, titles and mask bits do not carry over.
        MainFixture m;
        m.addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav", "/m/d.wav"});
        for (auto& track : m.access.tracks())
            track->data.sheet.fields[sx::Title] = "-";
        m.main.selectRow (1);
        if (c.othersMarked)
            for (size_t i : {0u, 2u, 3u})
                m.track (i).data.marked = true;
        auto& mask = m.access.settings().allMask;
        // Title is the lowest bit of the mask; the other bits keep their defaults.
        mask = c.titleBitSet ? (mask | 1) : (mask & ~1);
        m.main.applyField (sx::Title, "X");
        EXPECT_EQ (titles (m).joinIntoString (","), juce::String (c.expected))
            << c.titleBitSet << " " << c.othersMarked;
        EXPECT_TRUE (m.access.undoStack().empty()); // applyField records nothing itself
    }
}

TEST (MainEditing, CoversAndTheirThumbnails)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav"});
    // With no row selected and nothing marked, the target list is empty.
    m.access.table().deselectAllRows();
    m.main.setCover (pngCover (200, 100, juce::Colours::red)); // no target: an undo step and nothing else
    EXPECT_EQ (m.access.undoStack().size(), 1u);
    EXPECT_TRUE (m.track (0).data.sheet.cover.data.isEmpty());

    m.main.selectRow (0);
    m.main.setCover (pngCover (200, 100, juce::Colours::red));
    ASSERT_TRUE (m.track (0).thumbnail.isValid());
    // The width is always 80 and the height follows the proportions: 200 x 100 gives 80 x 40.
    // Small covers are enlarged and the height has no cap, so the 10 x 30 cover further down
    // becomes 80 x 240.
    EXPECT_EQ (m.track (0).thumbnail.getWidth(), 80);
    EXPECT_EQ (m.track (0).thumbnail.getHeight(), 40);
    EXPECT_FALSE (m.track (1).thumbnail.isValid());
    const auto key = m.track (0).thumbnailKey;
    // The key is the byte count followed by the type. It is cheap to compare, but two covers of
    // equal size and type share it.
    EXPECT_EQ (key, juce::String ((int)m.track (0).data.sheet.cover.data.getSize()) + "image/png");

    // Same byte count and type: the thumbnail is not rebuilt, even from bytes that would not decode.
    const juce::Image kept (juce::Image::RGB, 1, 1, true);
    // Plants a recognisable image: juce::Image compares by shared pixel data, so equality
    // afterwards proves that it was not replaced.
    m.track (0).thumbnail = kept;
    juce::MemoryBlock sameSize (m.track (0).data.sheet.cover.data.getSize(), true);
    m.main.setCover ({sameSize, "image/png"});
    EXPECT_EQ (m.track (0).thumbnail, kept);

    // Undecodable bytes and an empty cover give no thumbnail.
    m.main.setCover ({juce::MemoryBlock ("not an image", 12), "image/jpeg"});
    EXPECT_FALSE (m.track (0).thumbnail.isValid());
    EXPECT_EQ (m.track (0).thumbnailKey, juce::String ("12image/jpeg"));
    m.main.setCover ({});
    EXPECT_TRUE (m.track (0).data.sheet.cover.data.isEmpty());
    // No bytes and no type leave just the count.
    EXPECT_EQ (m.track (0).thumbnailKey, juce::String ("0"));

    // Marked tracks take the cover whatever the mask says.
    m.access.settings().allMask = 0;
    m.track (1).data.marked = true;
    m.main.setCover (pngCover (10, 30, juce::Colours::green));
    // Track 0 is still selected but unmarked, so the new cover passes it by.
    EXPECT_TRUE (m.track (0).data.sheet.cover.data.isEmpty());
    EXPECT_EQ (m.track (1).thumbnail.getHeight(), 240);
}

TEST (MainEditing, StatusMessagesLastThreeAndAHalfSeconds)
{
    MainFixture m;
    const auto start = juce::Time::getMillisecondCounter();
    m.main.showStatus ("uno");
    m.main.showStatus ("dos");
    EXPECT_EQ (m.access.statusText(), juce::String ("dos"));
    // The expiry is bracketed between the clock before and after the calls, so the test need not
    // wait.
    EXPECT_GE (m.access.statusExpiry(), start + 3500);
    EXPECT_LE (m.access.statusExpiry(), juce::Time::getMillisecondCounter() + 3500);
}

TEST (MainEditing, TheSelectAllBoxFollowsTheMarks)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav"}, true);
    EXPECT_TRUE (m.access.selectAllCheck().ticked);
    m.track (1).data.marked = false;
    m.main.refreshList();
    EXPECT_FALSE (m.access.selectAllCheck().ticked);
    m.access.tracks().clear();
    // The visible list holds plain pointers to the tracks, so it must be emptied along with them
    // before refreshList reads it.
    m.access.visibleTracks().clear();
    m.main.refreshList();
    // An empty list does not count as fully marked.
    EXPECT_FALSE (m.access.selectAllCheck().ticked);
}

} // namespace
