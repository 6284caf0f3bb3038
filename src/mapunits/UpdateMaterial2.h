// UpdateMaterial2: a soldier animated on the GPU: the frame, facing, mirroring and colour are shader
// parameters of the body's and the shadow's shared materials, and the shader picks the frame from
// the time. Each operation has a form for one renderer and a form for both.
#pragma once

#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class UpdateMaterial2 : public platform::MonoBehaviour {
  public:
    static constexpr int kRandMin = 10000;
    static constexpr int kRandMaxExclusive = 90000;

    platform::Ref<platform::MeshRenderer> meshRenderer;
    platform::Ref<platform::MeshRenderer> shadowRender;

    void SetMat(std::int32_t index);
    void SetMatFrame(platform::MeshRenderer* render, std::int32_t SIdx, std::int32_t Count, std::int32_t Dir,
                     std::int32_t Flip, bool isRand, std::int32_t SIdx2, std::int32_t Rand);
    void SetMatFrame(std::int32_t SIdx, std::int32_t Count, std::int32_t Dir, std::int32_t Flip, bool isRand,
                     std::int32_t SIdx2);
    void SetMatDir(platform::MeshRenderer* render, std::int32_t Dir, std::int32_t Flip);
    void SetMatDir(std::int32_t Dir, std::int32_t Flip);
    void SetMatColor(platform::MeshRenderer* render, const platform::Color& color);
    void SetMatColor(const platform::Color& color);
};

void RegisterUpdateMaterial2();

}  // namespace slg
