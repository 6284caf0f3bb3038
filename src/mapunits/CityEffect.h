// CityEffect: the city relocation effect. Its animation (or a script) moves the city to its new
// place, plays the effect's sound and finally removes the effect. The sound source is whatever
// component the template gives it; playing it calls that component's "Play".
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class CityEffect : public platform::MonoBehaviour {
  public:
    platform::Ref<platform::SceneObject> objCity;
    platform::Vector3 posNewCity;
    platform::Ref<platform::Behaviour> audio;

    void SetNewCityPos(platform::SceneObject* obj, const platform::Vector3& vector3);
    void ConstructChangeCityPos();
    void OnPlayAudio();
    void OnPlayEnd();
};

void RegisterCityEffect();

}  // namespace slg
