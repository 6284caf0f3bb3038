// OggPageStamp: gives every page of an Ogg file one fixed stream serial, with each page's checksum
// recomputed. The Vorbis encoder picks a random serial per file, so the same samples would otherwise
// pack into different bytes each time, and every repack would look like a changed bundle to the
// hot update.
#pragma once

#include <cstdint>
#include <string>

namespace slg::platform {

class OggPageStamp {
  public:
    // Rewrites the file in place. Throws std::runtime_error "<path>: ..." when it cannot be read or
    // written, or is not a sequence of whole Ogg pages.
    static void SetSerial(const std::string& path, uint32_t serial);
};

}  // namespace slg::platform
