// SpriteAtlasManager: the handlers of late atlas requests.
#include "platform/assets/SpriteAtlasManager.h"

#include <vector>

namespace slg::platform {

std::map<int, SpriteAtlasManager::Handler>& SpriteAtlasManager::Handlers() {
    static std::map<int, Handler> handlers;
    return handlers;
}

int SpriteAtlasManager::AddAtlasRequested(Handler handler) {
    static int nextId = 0;
    Handlers().emplace(++nextId, std::move(handler));
    return nextId;
}

void SpriteAtlasManager::RemoveAtlasRequested(int id) {
    Handlers().erase(id);
}

size_t SpriteAtlasManager::HandlerCount() {
    return Handlers().size();
}

bool SpriteAtlasManager::RequestAtlas(const std::string& tag, const Callback& callback) {
    if (Handlers().empty()) return false;
    // Copied first: a handler may unsubscribe (its component disabled) while answering.
    std::vector<Handler> handlers;
    for (const auto& [id, handler] : Handlers()) handlers.push_back(handler);
    for (const auto& handler : handlers) handler(tag, callback);
    return true;
}

}  // namespace slg::platform
