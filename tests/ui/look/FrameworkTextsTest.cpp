/*
 * Checks that the installed Spanish mappings reach JUCE's TRANS lookups and leave "OK" as written.
 */
#include "ui/look/FrameworkTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{

TEST (FrameworkTexts, JuceOwnTextsReadInSpanishAndOthersStayAsWritten)
{
    sx::ui::installSpanishFrameworkTexts();
    EXPECT_EQ (TRANS ("Cancel"), juce::String ("Cancelar"));
    EXPECT_EQ (TRANS ("Music"), juce::String::fromUTF8 ("M\xc3\xbasica"));
    EXPECT_EQ (TRANS ("There's already a file called: FLNM").replace ("FLNM", "a.wav"),
               juce::String ("Ya hay un archivo llamado: a.wav"));
    EXPECT_EQ (TRANS ("OK"), juce::String ("OK"));
    // The mappings are global to the process, so they are removed before other tests run.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

} // namespace
