// TextAsset: the text view drops a byte-order mark, the byte view keeps everything.
#include "platform/assets/TextAsset.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

std::string TextAsset::text() const {
    size_t start = 0;
    if (bytes_.size() >= 3 && bytes_[0] == 0xEF && bytes_[1] == 0xBB && bytes_[2] == 0xBF) start = 3;
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(start), bytes_.end());
}

void RegisterTextAsset() {
    Reflect::Class<TextAsset>("TextAsset")
        .Base<Asset>()
        .Property("text", [](const TextAsset& t) { return t.text(); })
        .Property("bytes", [](const TextAsset& t) { return std::string(t.bytes().begin(), t.bytes().end()); });
}

}  // namespace slg::platform
