// CityEffect: the move, the sound and the end of the effect.
#include "mapunits/CityEffect.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg {

// Only records the target; nothing moves yet. It has to run before ConstructChangeCityPos, which
// applies whatever object and position are stored at that moment.
void CityEffect::SetNewCityPos(platform::SceneObject* obj, const platform::Vector3& vector3) {
    objCity = platform::Ref<platform::SceneObject>(obj);
    posNewCity = vector3;
}

void CityEffect::ConstructChangeCityPos() {
    // Without a live city object the move is skipped.
    if (platform::SceneObject* city = objCity.get()) city->transform()->SetPosition(posNewCity);
}

void CityEffect::OnPlayAudio() {
    platform::Behaviour* source = audio.get();
    if (!source) return;
    // The source is known only as a Behaviour, so "Play" is looked up by name through reflection.
    // A component whose class has no registered info, or no such method, is left silent.
    const platform::ClassInfo* info = platform::Reflect::ClassOf(source);
    if (info && !info->FindMethods("Play").empty()) info->Invoke(platform::Value(source), "Play");
}

void CityEffect::OnPlayEnd() {
    // Removes the whole object this component sits on, not just the component.
    platform::Object::Destroy(gameObject());
}

void RegisterCityEffect() {
    platform::Reflect::Class<CityEffect>("CityEffect")
        .Base<platform::MonoBehaviour>()
        .Field("objCity", &CityEffect::objCity)
        .Field("posNewCity", &CityEffect::posNewCity)
        .Field("audio", &CityEffect::audio)
        .Method("SetNewCityPos", &CityEffect::SetNewCityPos)
        .Method("ConstructChangeCityPos", &CityEffect::ConstructChangeCityPos)
        .Method("OnPlayAudio", &CityEffect::OnPlayAudio)
        .Method("OnPlayEnd", &CityEffect::OnPlayEnd);
}

}  // namespace slg
