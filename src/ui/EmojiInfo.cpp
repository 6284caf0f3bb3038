// EmojiInfo: a plain value scripts can read and make.
#include "ui/EmojiInfo.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

void RegisterEmojiInfo() {
    platform::Reflect::Class<EmojiInfo>("EmojiInfo")
        .Field("x", &EmojiInfo::x)
        .Field("y", &EmojiInfo::y)
        .Field("size", &EmojiInfo::size);
}

}  // namespace slg
