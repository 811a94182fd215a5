/*
 * Follows edits from the inspector to the disk and back. Two real WAV files are loaded into the
 * view, then edited by typing, numbering, a template and a cover, saved together, and read again
 * with readTagSheet, so the checks see what the files hold and not the view's memory. The scenario
 * may run several times when the focus is lost, so each run makes its own folder, files and view.
 */
#include "InspHarness.h"

#include "sheet/TagFile.h"
#include "support/AudioFixtures.h"
#include "ui/main/Main.h"

namespace
{

// What the inspector edits reaches the file through "Guardar todo".
TEST (InspectorSave, EditsNumbersTemplatesAndCoverReachTheFile)
{
    sxtest::withKeyboardFocus (
        [] (sxtest::Inspector& t)
        {
            sxtest::TempDir dir;
            juce::WavAudioFormat wav;
            const auto first = dir.file ("uno.wav"), second = dir.file ("dos.wav");
            ASSERT_TRUE (sxtest::writeSignalFile (wav, first, 44100.0, 2, 16, 22050));
            ASSERT_TRUE (sxtest::writeSignalFile (wav, second, 44100.0, 2, 16, 22050));
            const auto cover = sxtest::pngCover (120, 90);
            const auto image = dir.file ("tapa.png");
            ASSERT_TRUE (image.replaceWithData (cover.data.getData(), cover.data.getSize()));

            // Both files take the edits below although just the first row gets selected.
            t.main.addFiles ({first, second});
            ASSERT_EQ (t.a.tracks().size(), 2u);
            t.main.waitUntilIdle(); // the analysis jobs
            sxtest::pumpFor (100);
            t.select (0);

            // Leaving early is enough here: the refused focus is recorded, and withKeyboardFocus
            // drops the run.
            if (!t.focus (sx::Artist))
                return;
            t.type (sx::Artist, "Ana");
            t.press (sx::Artist, juce::KeyPress::returnKey);
            t.main.numberTracks();
            t.a.templates() = {{"Mis créditos", {}}};
            t.a.templates()[0].values[sx::Producer] = "Leo";
            t.main.handleTemplatesMenu (100);
            t.main.setCoverFromFile (image);
            // Needs the cover set just before. The source is a 120 x 90 PNG; the crop leaves 90 x
            // 90 and turns it into a JPEG, which is what the files must hold.
            t.main.cropCoverToSquare();

            // Two flags, because finishing and succeeding are different things: the wait below
            // ends on done, and ok is judged afterwards.
            bool done = false, ok = false;
            t.main.saveAll (
                [&] (bool result)
                {
                    done = true;
                    ok = result;
                });
            ASSERT_TRUE (sxtest::pumpUntil ([&] { return done; }, 20000));
            EXPECT_TRUE (ok);

            int number = 0;
            for (const auto& file : {first, second})
            {
                sx::TagSheet sheet;
                sx::AudioInfo info;
                juce::String error;
                ASSERT_TRUE (sx::readTagSheet (file, sheet, info, error)) << error;
                EXPECT_EQ (sheet.fields[sx::Artist], "Ana");
                // Counts up in the order the files were added: "1" for uno, "2" for dos.
                EXPECT_EQ (sheet.fields[sx::TrackNumber], juce::String (++number));
                EXPECT_EQ (sheet.trackTotal, 2);
                EXPECT_EQ (sheet.fields[sx::Producer], "Leo");
                EXPECT_EQ (sheet.cover.mimeType, "image/jpeg");
                const auto saved =
                    juce::ImageFileFormat::loadFrom (sheet.cover.data.getData(), sheet.cover.data.getSize());
                EXPECT_EQ (saved.getWidth(), 90);
                EXPECT_EQ (saved.getHeight(), 90);
            }
            EXPECT_FALSE (t.main.hasUnsavedChanges());
        });
}

} // namespace
