// WidgetSound: where the widgets send their sound effects (the pager's page-snap click). Until the
// audio pool is built, the effect is recorded and logged; the audio pool installs itself as the
// player when it exists, and every widget sound then goes there unchanged.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace slg {

class WidgetSound {
  public:
    using Player = std::function<void(const std::string& name, bool loop)>;

    static void PlayEffect(const std::string& name, bool loop);
    // The player that takes over (none restores the stand-in).
    static void SetPlayer(Player player);
    // Effects the stand-in has heard, oldest first (for tools and tests).
    static const std::vector<std::string>& played();
    static void ClearPlayed();
};

void RegisterWidgetSound();

}  // namespace slg
