// DontDestroy: keeps the first scene object that carries it alive across scene loads; later copies
// (a scene loaded again brings its own) destroy themselves.
#pragma once

#include "platform/runtime/MonoBehaviour.h"
#include "platform/core/Ref.h"

namespace slg {

class DontDestroy : public platform::MonoBehaviour {
  public:
    // The registered one; none before the first has woken.
    static DontDestroy* Instance() { return instance_.get(); }

  protected:
    void Awake() override;

  private:
    static inline platform::Ref<DontDestroy> instance_;
};

}  // namespace slg
