// SpriteAtlasManager: the engine's late binding of sprite atlases. A sprite whose atlas is not loaded
// yet is resolved by asking the registered handlers for the atlas by its tag; a handler answers
// through the callback (with none when it has no such atlas). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/SpriteAtlas.h"

namespace slg::platform {

class SpriteAtlasManager {
  public:
    using Callback = std::function<void(AssetRef<SpriteAtlas>)>;
    using Handler = std::function<void(const std::string& tag, const Callback& callback)>;

    // The atlasRequested event: subscribe and unsubscribe.
    static int AddAtlasRequested(Handler handler);
    static void RemoveAtlasRequested(int id);
    static size_t HandlerCount();

    // Asks every handler, in subscription order, for the atlas with that tag. Returns false (and
    // calls nothing) when no handler is subscribed: the request is then not answered at all.
    static bool RequestAtlas(const std::string& tag, const Callback& callback);

  private:
    static std::map<int, Handler>& Handlers();
};

}  // namespace slg::platform
