#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sx::ui
{

class Main;

// Paints the inspector's section headings and the current track's readouts, laid over the inspector content behind
// its widgets; clicks go through to them. Everything it shows is read from the main view at each paint.
class InspTitles final : public juce::Component
{
public:
    explicit InspTitles (Main& mainView);

    void paint (juce::Graphics& g) override;

private:
    void paintHeading (juce::Graphics& g, float y, const juce::String& title, const juce::String& note);
    void paintCoverCheck (juce::Graphics& g);
    void paintReadouts (juce::Graphics& g, float y);

    Main& main;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InspTitles)
};

std::unique_ptr<InspTitles> createInspTitles (Main& main);

} // namespace sx::ui
