// FontLibrary: FreeType is initialised once and kept for the process.
#include "platform/assets/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/assets/AssetError.h"

namespace slg::platform {

FT_LibraryRec_* FontLibrary::Get() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) throw AssetError("FreeType could not be initialised");
        return made;
    }();
    return library;
}

}  // namespace slg::platform
