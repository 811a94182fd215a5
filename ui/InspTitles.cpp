#include "ui/InspTitles.h"

namespace sx::ui
{

// Painting comes with the inspector readouts.
InspTitles::InspTitles (Main& mainView)
    : main (mainView)
{
    setInterceptsMouseClicks (false, false);
}

std::unique_ptr<InspTitles> createInspTitles (Main& main)
{
    return std::make_unique<InspTitles> (main);
}

} // namespace sx::ui
