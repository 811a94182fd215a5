// Files tagged the way other programs tag them (tests/support/other_taggers.py writes them with mutagen, ffmpeg
// and the flac encoder) keep everything a save does not change, as mutagen, a walk over their chunks and
// ffprobe see them item by item.
#include "sheet/SafeSave.h"
#include "sheet/TagFile.h"
#include "support/AudioFixtures.h"
#include "support/TaggedFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Items = std::map<juce::String, juce::String>;

juce::File script()
{
    return sxtest::fixture ("../support/other_taggers.py");
}

juce::String run (const juce::StringArray& args)
{
    juce::ChildProcess process;
    juce::StringArray command{"/usr/bin/python3", script().getFullPathName()};
    command.addArray (args);
    if (!process.start (command))
        return {};
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return process.getExitCode() == 0 ? output : juce::String();
}

// The listing of the file's items; empty unless it came through whole.
Items itemsOf (const juce::File& file)
{
    auto lines = juce::StringArray::fromLines (run ({"dump", file.getFullPathName()}).trimEnd());
    if (lines.isEmpty() || lines[lines.size() - 1] != "END")
        return {};
    lines.remove (lines.size() - 1);

    Items items;
    for (const auto& line : lines)
        items[line.upToFirstOccurrenceOf ("\t", false, false)] = line.fromFirstOccurrenceOf ("\t", false, false);
    return items;
}

struct Kind
{
    const char* kind;
    const char* source; // a plain file this test writes, or a committed fixture
    const char* name;
    bool involvedPeople; // credits stored as an involved-people list with lowercase roles
};

const Kind kinds[] = {
    {"mp3-v23", "plain.mp3", "v23.mp3", true},  {"mp3-v24-ape", "plain.mp3", "v24ape.mp3", true},
    {"wav-id3", "plain.wav", "bwf.wav", true},  {"wav-info", "plain.wav", "info.wav", false},
    {"aiff", "plain.aiff", "id3.aiff", true},   {"flac", "plain.wav", "tags.flac", false},
    {"m4a", "noise-aac.m4a", "aac.m4a", false}, {"m4a", "noise-alac.m4a", "alac.m4a", false},
};

juce::File tagged (const juce::File& dir, const Kind& kind)
{
    auto source = juce::String (kind.source).startsWith ("plain") ? dir.getChildFile (kind.source)
                                                                  : sxtest::fixture (kind.source);
    if (!source.existsAsFile())
        source = sxtest::makeAudioFile (dir, kind.source, 1.0);
    const auto file = dir.getChildFile (kind.name);
    run ({"write", kind.kind, source.getFullPathName(), file.getFullPathName()});
    return file;
}

// The items that hold a property, in every tag the listing shows.
const std::map<juce::String, juce::StringArray> itemsHolding = {
    {"TITLE", {"ID3 TIT2", "APE TITLE", "INFO INAM", "VC TITLE", juce::String::fromUTF8 ("MP4 \xc2\xa9nam")}},
    {"ARTIST",
     {"ID3 TPE1", "APE ARTIST", "INFO IART", "VC ARTIST",
      juce::String::fromUTF8 ("MP4 \xc2\xa9"
                              "ART")}},
    {"PRODUCER", {"ID3 TIPL", "APE PRODUCER", "VC PRODUCER", "MP4 ----:com.apple.iTunes:PRODUCER"}},
    {"ENGINEER", {"ID3 TIPL", "APE ENGINEER", "VC ENGINEER", "MP4 ----:com.apple.iTunes:Engineer"}},
    // The new cover takes the place of the front cover; the back cover stays, in MP4 second in the list.
    {"COVER", {"ID3 APIC:Front", "ID3 APIC:Cover", "PIC 1", "MP4 covr"}},
    {"PICTURES", {"ID3 APIC:Front", "ID3 APIC:Back", "PIC 0", "PIC 1", "MP4 covr"}},
    // A separate track total is folded into the track number by every save.
    {"TRACKTOTAL", {"VC TRACKNUMBER", "VC TRACKTOTAL"}},
};

// Every item of `before` that is gone or holds something else afterwards, and every item added to a tag the
// file already had, except the items of the changed properties.
juce::StringArray differences (const Items& before, const Items& after, const juce::StringArray& changed)
{
    juce::StringArray tagsBefore, found;
    for (const auto& [item, value] : before)
        tagsBefore.addIfNotAlreadyThere (item.upToFirstOccurrenceOf (" ", false, false));
    const auto mayChange = [&] (const juce::String& item)
    {
        for (const auto& property : changed)
            if (itemsHolding.at (property).contains (item))
                return true;
        return false;
    };

    for (const auto& [item, value] : before)
        if (!mayChange (item))
        {
            const auto it = after.find (item);
            if (it == after.end())
                found.add ("lost " + item + " = " + value);
            else if (it->second != value)
                found.add ("changed " + item + ": " + value + " -> " + it->second);
        }
    for (const auto& [item, value] : after)
        if (!mayChange (item) && before.count (item) == 0 &&
            tagsBefore.contains (item.upToFirstOccurrenceOf (" ", false, false)))
            found.add ("added " + item + " = " + value);
    return found;
}

void save (const juce::File& file, const sx::TagSheet& sheet)
{
    juce::String error;
    ASSERT_TRUE (sx::saveTagSheetSafely (file, sheet, error)) << file.getFileName() << ": " << error;
}

TEST (OtherTaggers, ATitleOnlySaveLeavesEveryOtherItemAsItWas)
{
    sxtest::TempDir dir;
    int total = 0;
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        const auto file = tagged (dir.get(), kind);
        const auto before = itemsOf (file);
        ASSERT_GT (before.size(), 5u) << "the fixture was not written";
        const auto audio = sxtest::audioPayload (file);

        auto sheet = sxtest::readSheetOf (file);
        sheet.fields[sx::Title] = "New Title";
        save (file, sheet);

        EXPECT_EQ (sxtest::readSheetOf (file), sheet);
        const auto after = itemsOf (file);
        const auto found = differences (before, after, {"TITLE", "TRACKTOTAL"});
        total += found.size();
        EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
        for (const auto& item : itemsHolding.at ("TITLE"))
        {
            if (before.count (item) != 0)
            {
                EXPECT_TRUE (after.at (item).endsWith ("New Title")) << item << " = " << after.at (item);
            }
        }
        EXPECT_EQ (sxtest::audioPayload (file), audio);
        if (before.count ("VC TRACKTOTAL") != 0)
        {
            EXPECT_EQ (after.at ("VC TRACKNUMBER"), "3/12");
        }

        const auto once = sxtest::fileBytes (file);
        save (file, sxtest::readSheetOf (file));
        EXPECT_EQ (sxtest::fileBytes (file), once) << "a second save changed the file";
    }
    std::printf ("differences after a title-only save: %d\n", total);
}

TEST (OtherTaggersCredits, AnInvolvedPeopleListWithLowercaseRolesReadsAsProducerAndEngineer)
{
    sxtest::TempDir dir;
    for (const auto& kind : kinds)
    {
        if (!kind.involvedPeople)
            continue;
        SCOPED_TRACE (kind.name);
        const auto sheet = sxtest::readSheetOf (tagged (dir.get(), kind));
        EXPECT_EQ (sheet.fields[sx::Producer], "Pat Prod");
        EXPECT_EQ (sheet.fields[sx::Engineer], "Eve Eng");
    }
}

// Each change writes itself and nothing else: the sheet reads back as it was saved, the items of the change
// read as expected and every other item stays.
TEST (OtherTaggersChanges, EachChangeWritesOnlyItself)
{
    struct Change
    {
        const char* property;
        std::function<void (sx::TagSheet&)> apply;
        std::map<juce::String, juce::String> itemsAfter; // how the items read afterwards, where the file has them
    };
    const auto newCover = sxtest::makeJpeg (24);
    const Change changes[] = {
        {"ARTIST", [] (sx::TagSheet& s) { s.fields[sx::Artist] = "Nueva"; }, {}},
        {"PRODUCER",
         [] (sx::TagSheet& s) { s.fields[sx::Producer] = "Otra Prod"; },
         {{"ID3 TIPL", "people=producer:Otra Prod/mix:Max Mix/engineer:Eve Eng"},
          {"MP4 ----:com.apple.iTunes:PRODUCER", "Otra Prod"}}},
        {"ENGINEER",
         [] (sx::TagSheet& s) { s.fields[sx::Engineer] = ""; },
         {{"ID3 TIPL", "people=producer:Pat Prod/mix:Max Mix"}}},
        {"COVER",
         [&] (sx::TagSheet& s)
         {
             s.cover.data = newCover;
             s.cover.mimeType = "image/jpeg";
         },
         {{"PIC 0", "type=4 mime=image/png desc=Back size=12x12 depth=24 colours=0 data=76:b5e3f9bf195e97e4"},
          {"PIC 1", "type=3 mime=image/jpeg desc=Cover size=24x24 depth=24 colours=0 data=" +
                        juce::String ((int)newCover.getSize()) + ":"},
          {"MP4 covr", "cover13:" + juce::String ((int)newCover.getSize()) + ":"}}},
        {"PICTURES", [] (sx::TagSheet& s) { s.cover = {}; }, {}},
    };

    sxtest::TempDir dir;
    for (const auto& kind : kinds)
        for (const auto& change : changes)
        {
            SCOPED_TRACE (juce::String (kind.name) + " " + change.property);
            const auto file = tagged (dir.get(), kind);
            const auto before = itemsOf (file);
            auto sheet = sxtest::readSheetOf (file);
            change.apply (sheet);
            save (file, sheet);
            EXPECT_EQ (sxtest::readSheetOf (file), sheet); // the change, and nothing else of the sheet
            const auto after = itemsOf (file);
            for (const auto& [item, value] : change.itemsAfter)
            {
                if (before.count (item) != 0)
                {
                    EXPECT_TRUE (after.count (item) != 0 && after.at (item).startsWith (value))
                        << item << " = " << (after.count (item) != 0 ? after.at (item) : "(none)");
                }
            }
            const auto found = differences (before, after, {change.property, "TRACKTOTAL"});
            EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
        }
}

} // namespace
