// Tree and RemovePoint: their reflection.
#include "worldmap/Tree.h"

#include "platform/reflect/Reflect.h"

namespace slg {

// Publishes the fields of both structs to the reflection layer under their C++ names, so renaming
// a member changes nothing there unless its string changes too.
void RegisterTree() {
    platform::Reflect::Class<Tree>("Tree")
        .Field("pfId", &Tree::pfId)
        .Field("objRoot", &Tree::objRoot)
        .Field("objChildren", &Tree::objChildren);
    platform::Reflect::Class<RemovePoint>("RemovePoint")
        .Field("pos", &RemovePoint::pos)
        .Field("r", &RemovePoint::r);
}

}  // namespace slg
