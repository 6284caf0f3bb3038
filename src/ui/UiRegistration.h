// UiRegistration: registers the UI widget classes with the reflection registry, in order.
#pragma once

namespace slg {

void RegisterUiWidgets();

}  // namespace slg
