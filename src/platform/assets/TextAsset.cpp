// TextAsset: the text view drops a byte-order mark, the byte view keeps everything.
#include "platform/assets/TextAsset.h"

namespace slg::platform {

std::string TextAsset::text() const {
    size_t start = 0;
    if (bytes_.size() >= 3 && bytes_[0] == 0xEF && bytes_[1] == 0xBB && bytes_[2] == 0xBF) start = 3;
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(start), bytes_.end());
}

}  // namespace slg::platform
