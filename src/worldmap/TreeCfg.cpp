// TreeCfg: its reflection.
#include "worldmap/TreeCfg.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void RegisterTreeCfg() {
    platform::Reflect::Class<TreeCfg>("TreeCfg").Field("pfId", &TreeCfg::pfId).Field("pos", &TreeCfg::pos);
}

}  // namespace slg
