// MoveType: what a march mover is doing.
#pragma once

namespace slg {

enum class MoveType { None = 0, DOPath = 1, DOLocalMove = 2 };

}  // namespace slg
