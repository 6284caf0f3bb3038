// CommandBuffer: a recorded list of rendering commands (temporary targets, global parameters, render
// target changes, clears and blits), executed later by a render context or Graphics. Recording does
// nothing by itself; the list can be read back (tests and the pipeline's passes use that).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/core/Color.h"
#include "platform/core/Vector4.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/RenderTexture.h"

namespace slg::platform {

struct GetTemporaryRTCommand {
    int nameID = -1;
    RenderTextureDescriptor descriptor;
    FilterMode filter = FilterMode::Point;
};
struct ReleaseTemporaryRTCommand {
    int nameID = -1;
};
struct SetGlobalFloatCommand {
    int nameID = -1;
    float value = 0.0f;
};
struct SetGlobalVectorCommand {
    int nameID = -1;
    Vector4 value;
};
struct SetRenderTargetCommand {
    RenderTargetIdentifier target;
};
struct ClearRenderTargetCommand {
    bool clearDepth = false;
    bool clearColor = true;
    Color color;
};
struct BlitCommand {
    RenderTargetIdentifier source;
    RenderTargetIdentifier destination;
    AssetRef<Material> material;
    int pass = -1;
};

using RenderCommand =
    std::variant<GetTemporaryRTCommand, ReleaseTemporaryRTCommand, SetGlobalFloatCommand,
                 SetGlobalVectorCommand, SetRenderTargetCommand, ClearRenderTargetCommand, BlitCommand>;

class CommandBuffer {
  public:
    explicit CommandBuffer(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void GetTemporaryRT(int nameID, int width, int height, int depthBuffer = 0,
                        FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::Default);
    void GetTemporaryRT(int nameID, const RenderTextureDescriptor& descriptor,
                        FilterMode filter = FilterMode::Point);
    void ReleaseTemporaryRT(int nameID);
    void SetGlobalFloat(int nameID, float value);
    void SetGlobalFloat(std::string_view name, float value);
    void SetGlobalVector(std::string_view name, const Vector4& value);
    void SetRenderTarget(const RenderTargetIdentifier& target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color);
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
              const AssetRef<Material>& material = {}, int pass = -1);

    const std::vector<RenderCommand>& commands() const { return commands_; }
    int commandCount() const { return static_cast<int>(commands_.size()); }
    void Clear() { commands_.clear(); }

  private:
    std::string name_;
    std::vector<RenderCommand> commands_;
};

// A pool of command buffers so passes do not allocate one per frame.
class CommandBufferPool {
  public:
    // A cleared buffer with that name; hand it back with Release.
    static CommandBuffer* Get(std::string name = {});
    static void Release(CommandBuffer* buffer);
    static int pooledCount();
};

}  // namespace slg::platform
