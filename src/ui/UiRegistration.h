// UiRegistration: the UI widgets' classes, registered with the reflection registry in one ordered list.
#pragma once

namespace slg {

void RegisterUiWidgets();

}  // namespace slg
