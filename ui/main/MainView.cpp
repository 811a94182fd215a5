#include "ui/main/MainView.h"

#include "ui/insp/InspTitles.h"
#include "ui/main/Main.h"

namespace sx::ui
{

std::unique_ptr<MainView> createMainView()
{
    auto main = std::make_unique<Main>();
    main->inspTitles = createInspTitles (*main);
    main->inspectorContent.addAndMakeVisible (*main->inspTitles);
    // Under the cover view, its buttons and the field rows: it only paints headings and readouts.
    main->inspTitles->toBack();
    main->resized();
    return main;
}

} // namespace sx::ui
