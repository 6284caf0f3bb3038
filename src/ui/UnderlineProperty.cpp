// UnderlineProperty: a plain value scripts can read.
#include "ui/UnderlineProperty.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Describes the underline struct to the reflection registry under its own name, so its five fields
// can be reached by the exact strings given here, `_privot` included.
void RegisterUnderlineProperty() {
    platform::Reflect::Class<UnderlineProperty>("UnderlineProperty")
        .Field("_color", &UnderlineProperty::_color)
        .Field("_position", &UnderlineProperty::_position)
        .Field("_width", &UnderlineProperty::_width)
        .Field("_height", &UnderlineProperty::_height)
        .Field("_privot", &UnderlineProperty::_privot);
}

}  // namespace slg
