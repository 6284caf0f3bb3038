// ScriptableRenderContext: command interpretation.
#include "platform/render/ScriptableRenderContext.h"

#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Graphics.h"
#include "platform/render/Shader.h"
#include "platform/base/Log.h"

namespace slg::platform {

// Interprets command buffers for one camera render. Run handles one command at a time, and Resolve
// turns target identifiers into textures. The current target and the temporaries by property id
// carry over from one buffer to the next, until Submit returns the temporaries to the
// RenderTexture pool. camera_ must stay declared before current_, because CameraTarget() reads it
// during construction.
ScriptableRenderContext::ScriptableRenderContext(Camera* camera)
    : camera_(camera), current_(CameraTarget()) {}

ScriptableRenderContext::~ScriptableRenderContext() {
    // Returns what is still lent out even if nobody called Submit; after an earlier Submit the map
    // is empty and this does nothing.
    Submit();
}

AssetRef<RenderTexture> ScriptableRenderContext::CameraTarget() const {
    if (camera_) return camera_->activeTarget();
    return Display::colorBuffer();
}

AssetRef<RenderTexture> ScriptableRenderContext::Resolve(const RenderTargetIdentifier& target) {
    // The order decides: an explicit texture wins, then a property id, and the built-in type
    // counts only when neither is given.
    if (target.texture) return target.texture;
    if (target.nameID >= 0) {
        auto it = temporaries_.find(target.nameID);
        if (it != temporaries_.end()) return it->second;
        // An id that is not one of this context's temporaries may still name a global texture.
        return Shader::GetGlobalTexture(Shader::IDToName(target.nameID));
    }
    switch (target.type) {
        case BuiltinRenderTextureType::CameraTarget:
            return CameraTarget();
        case BuiltinRenderTextureType::CurrentActive:
            return current_;
        case BuiltinRenderTextureType::None:
            break;
    }
    return {};
}

void ScriptableRenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    executed_.push_back(buffer.name());
    for (const RenderCommand& command : buffer.commands()) Run(command);
}

void ScriptableRenderContext::Run(const RenderCommand& command) {
    if (const auto* c = std::get_if<GetTemporaryRTCommand>(&command)) {
        // Asking again for an id in use first releases its old texture, so the pool entry is not
        // left marked in use; with an equal descriptor the pool may hand the same one back.
        if (auto old = temporaries_.find(c->nameID); old != temporaries_.end())
            RenderTexture::ReleaseTemporary(old->second);
        AssetRef<RenderTexture> rt = RenderTexture::GetTemporary(c->descriptor);
        // The filter is not part of the pool's key, so a reused texture needs it set each time.
        rt->SetFilterMode(c->filter);
        temporaries_[c->nameID] = rt;
        // Shaders sample temporaries by their property name as global textures.
        Shader::SetGlobalTexture(Shader::IDToName(c->nameID), rt);
    } else if (const auto* c = std::get_if<ReleaseTemporaryRTCommand>(&command)) {
        auto it = temporaries_.find(c->nameID);
        if (it == temporaries_.end()) return;
        RenderTexture::ReleaseTemporary(it->second);
        temporaries_.erase(it);
    } else if (const auto* c = std::get_if<SetGlobalFloatCommand>(&command)) {
        Shader::SetGlobalFloat(c->nameID, c->value);
    } else if (const auto* c = std::get_if<SetGlobalVectorCommand>(&command)) {
        Shader::SetGlobalVector(c->nameID, c->value);
    } else if (const auto* c = std::get_if<SetRenderTargetCommand>(&command)) {
        // May become none for an unknown target; a later clear is then skipped.
        current_ = Resolve(c->target);
    } else if (const auto* c = std::get_if<ClearRenderTargetCommand>(&command)) {
        if (c->clearColor && current_) current_->Clear(Color32(c->color));
    } else if (const auto* c = std::get_if<BlitCommand>(&command)) {
        AssetRef<RenderTexture> source = Resolve(c->source);
        AssetRef<RenderTexture> destination = Resolve(c->destination);
        if (!source || !destination) {
            Log::Warning("CommandBuffer.Blit: a source or destination does not exist");
            return;
        }
        Graphics::Blit(*source, destination.get(), c->material.get());
        // A blit also moves the current target, so a following clear or CurrentActive means its
        // destination. A blit that fails above leaves it unchanged.
        current_ = destination;
    }
}

void ScriptableRenderContext::Submit() {
    for (auto& [id, rt] : temporaries_) RenderTexture::ReleaseTemporary(rt);
    // Emptied so that a second Submit cannot release textures the pool may have lent to someone
    // else since.
    temporaries_.clear();
}

}  // namespace slg::platform
