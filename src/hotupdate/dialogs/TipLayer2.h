// TipLayer2: the second anchor the scripts put floating tips under; its process-wide instance is
// cleared when its object goes.
#pragma once

#include "platform/runtime/MonoBehaviour.h"
#include "platform/core/Ref.h"

namespace slg {

class TipLayer2 : public platform::MonoBehaviour {
public:
    // Set by the scripts.
    static inline platform::Ref<TipLayer2> Instance;

protected:
    void OnDestroy() override;
};

}  // namespace slg
