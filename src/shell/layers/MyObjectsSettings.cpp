// MyObjectsSettings: the scripts' view of a blur feature's settings.
#include "shell/layers/MyObjectsSettings.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Binds the blur settings to script names by member pointer. Names are case-sensitive here:
// passTag and PassTag are two separate strings. Event has no entry, so this registration does not
// expose it.
void RegisterMyObjectsSettings() {
    platform::Reflect::Class<MyObjectsSettings>("MyObjectsSettings")
        .Field("passTag", &MyObjectsSettings::passTag)
        .Field("Mat", &MyObjectsSettings::Mat)
        .Field("DownSample", &MyObjectsSettings::DownSample)
        .Field("Loop", &MyObjectsSettings::Loop)
        .Field("Blur", &MyObjectsSettings::Blur)
        .Field("PassTag", &MyObjectsSettings::PassTag);
}

}  // namespace slg
