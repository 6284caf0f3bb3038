// BlurRenderObject: the render-pipeline feature of the scene blur. For every camera render except
// those of "SceneCamera" and "MailCamera" it enqueues its pass while the blur is armed, with the
// camera's colour target as the source.
#pragma once

#include <memory>

#include "platform/render/ScriptableRendererFeature.h"
#include "shell/layers/BlurObjectsPass.h"
#include "shell/layers/MyObjectsSettings.h"

namespace slg {

class BlurRenderObject : public platform::ScriptableRendererFeature {
  public:
    BlurRenderObject();
    ~BlurRenderObject() override = default;

    MyObjectsSettings settings;

    // Makes the pass from the settings (a blur material when none is set).
    void Create() override;
    void AddRenderPasses(platform::ScriptableRenderer& renderer,
                         platform::RenderingData& renderingData) override;
    BlurObjectsPass* pass() const { return pass_.get(); }

    // Whether a camera of that name takes part (the scene and mail cameras never do).
    static bool CameraTakesPart(const std::string& cameraName);
    // Adds the scene and the UI blur features to the render pipeline unless they are there.
    static void InstallBlurFeatures();

  protected:
    virtual std::unique_ptr<BlurObjectsPass> MakePass() const;

  private:
    std::unique_ptr<BlurObjectsPass> pass_;
};

void RegisterBlurRenderObject();

}  // namespace slg
