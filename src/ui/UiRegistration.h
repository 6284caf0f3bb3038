// UiRegistration: the registration list of the UI widgets, in dependency order.
#pragma once

namespace slg {

void RegisterUiWidgets();

}  // namespace slg
