// TipTableViewXXTitle: a section title of the table-view tip window.
#pragma once

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Text.h"

namespace slg {

class TipTableViewXXTitle : public platform::MonoBehaviour {
  public:
    platform::Ref<platform::Text> text;
};

void RegisterTipTableViewXXTitle();

}  // namespace slg
