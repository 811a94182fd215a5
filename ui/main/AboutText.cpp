/*
 * Builds the about box's text afresh on each call, joining the constants here with the encoder's
 * version and library name; of the site's address, only the domain is shown.
 */
#include "ui/main/AboutText.h"

#include "platform/LameLibrary.h"
#include "sheet/Mp3Encoder.h"

namespace sx::ui
{

const char* const makerWebSite = "https://www.harrowdene.example/sondrix";
const char* const productVersion = "1.0.0";

juce::String aboutText()
{
    return juce::String ("SONDRIX ") + productVersion + "\n\n" +
           "Usa TagLib (licencia MPL 1.1 / LGPL 2.1, taglib.org)\ny " + lameVersionText() +
           " (licencia LGPL, lame.sourceforge.io) como " + lameLibraryFileName() + " aparte.\n\n" +
           juce::URL (makerWebSite).getDomain();
}

} // namespace sx::ui
