// WidgetSound: where the widgets send their sound effects (the pager's page-snap click). The audio pool
// is installed as the player; while it cannot play (no pool can be made), the effect is recorded and
// logged instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace slg {

class WidgetSound {
  public:
    // Returns false when it could not take the effect.
    using Player = std::function<bool(const std::string& name, bool loop)>;

    static void PlayEffect(const std::string& name, bool loop);
    // The player that takes over (none restores the stand-in).
    static void SetPlayer(Player player);
    // Effects the stand-in has heard, oldest first (for tools and tests).
    static const std::vector<std::string>& played();
    static void ClearPlayed();
};

void RegisterWidgetSound();

}  // namespace slg
