// EmojiInfo: where one picture of the emoji atlas lies, in the atlas's UV units (0 to 1): the lower
// left corner of its square cell and the cell's side.
#pragma once

namespace slg {

struct EmojiInfo {
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;
};

void RegisterEmojiInfo();

}  // namespace slg
