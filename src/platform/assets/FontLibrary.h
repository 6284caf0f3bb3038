// FontLibrary: the process's one FreeType library instance (main thread only, like all font work).
#pragma once

struct FT_LibraryRec_;

namespace slg::platform {

class FontLibrary {
  public:
    // The library, initialised on first use; throws AssetError when FreeType cannot start.
    static FT_LibraryRec_* Get();
};

}  // namespace slg::platform
