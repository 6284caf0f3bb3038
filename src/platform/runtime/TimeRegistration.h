// TimeRegistration: the scripts' view of Time (the clock values live in base, below the registry).
#pragma once

namespace slg::platform {

void RegisterTime();

}  // namespace slg::platform
