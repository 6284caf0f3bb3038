// WidgetSound: the stand-in player and its record.
#include "ui/WidgetSound.h"

#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"

namespace slg {

namespace {

// Offers each effect to the installed player and, when there is none or it returns false, keeps
// the name in a list. Both live in one function-local static, built on first use.
struct SoundState {
    WidgetSound::Player player;
    std::vector<std::string> played;
};

SoundState& State() {
    static SoundState state;
    return state;
}

}  // namespace

void WidgetSound::PlayEffect(const std::string& name, bool loop) {
    auto& state = State();
    if (state.player && state.player(name, loop)) return;
    state.played.push_back(name);
    platform::Log::Info("widget sound: " + name);
}

void WidgetSound::SetPlayer(Player player) {
    State().player = std::move(player);
}

// This is the live list: later effects and ClearPlayed change what the caller holds.
const std::vector<std::string>& WidgetSound::played() {
    return State().played;
}

void WidgetSound::ClearPlayed() {
    State().played.clear();
}

void RegisterWidgetSound() {
    platform::Reflect::Class<WidgetSound>("WidgetSound").StaticMethod("PlayEffect", &WidgetSound::PlayEffect);
}

}  // namespace slg
