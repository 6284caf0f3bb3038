// CommandBuffer: recording, and the buffer pool.
#include "platform/render/CommandBuffer.h"

#include <algorithm>
#include <memory>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Each recording call appends one command value to the buffer's list, so the list keeps the exact
// call order and no texture or shader value changes until something executes it. The second half
// of the code is a process-wide pool that lends out reusable buffers. A pass takes one with Get,
// records into it, has it executed and then gives it back with Release; after that it must drop
// the pointer, since the next Get may hand out the same buffer.
void CommandBuffer::GetTemporaryRT(int nameID, int width, int height, int depthBuffer, FilterMode filter,
                                   RenderTextureFormat format) {
    GetTemporaryRT(nameID, RenderTextureDescriptor{width, height, depthBuffer, format}, filter);
}

void CommandBuffer::GetTemporaryRT(int nameID, const RenderTextureDescriptor& descriptor, FilterMode filter) {
    commands_.emplace_back(GetTemporaryRTCommand{nameID, descriptor, filter});
}

void CommandBuffer::ReleaseTemporaryRT(int nameID) {
    commands_.emplace_back(ReleaseTemporaryRTCommand{nameID});
}

void CommandBuffer::SetGlobalFloat(int nameID, float value) {
    commands_.emplace_back(SetGlobalFloatCommand{nameID, value});
}

// The name becomes an id at recording time, so the stored command is the same as one recorded by
// id.
void CommandBuffer::SetGlobalFloat(std::string_view name, float value) {
    SetGlobalFloat(Shader::PropertyToID(name), value);
}

void CommandBuffer::SetGlobalVector(std::string_view name, const Vector4& value) {
    commands_.emplace_back(SetGlobalVectorCommand{Shader::PropertyToID(name), value});
}

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& target) {
    commands_.emplace_back(SetRenderTargetCommand{target});
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color) {
    commands_.emplace_back(ClearRenderTargetCommand{clearDepth, clearColor, color});
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                         const AssetRef<Material>& material, int pass) {
    commands_.emplace_back(BlitCommand{source, destination, material, pass});
}

namespace {

// `all` owns every buffer the pool has made and never shrinks; `free` only points at those not
// lent out. The unique_ptr keeps a buffer's address stable when `all` grows.
struct BufferPool {
    std::vector<std::unique_ptr<CommandBuffer>> all;
    std::vector<CommandBuffer*> free;
};

BufferPool& Pool() {
    static BufferPool pool;
    return pool;
}

}  // namespace

CommandBuffer* CommandBufferPool::Get(std::string name) {
    auto& pool = Pool();
    CommandBuffer* buffer = nullptr;
    if (!pool.free.empty()) {
        buffer = pool.free.back();
        pool.free.pop_back();
    } else {
        pool.all.push_back(std::make_unique<CommandBuffer>());
        buffer = pool.all.back().get();
    }
    // Cleared here rather than in Release, so a returned buffer keeps its old commands until it is
    // lent again.
    buffer->Clear();
    buffer->SetName(std::move(name));
    return buffer;
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
    auto& pool = Pool();
    // A second Release of the same buffer is ignored; listing it twice would let two Get calls
    // share one buffer.
    if (!buffer || std::find(pool.free.begin(), pool.free.end(), buffer) != pool.free.end()) return;
    // A buffer made elsewhere is not taken in, because the pool does not own it and its pointer
    // could dangle in `free`.
    const bool ours =
        std::any_of(pool.all.begin(), pool.all.end(), [buffer](const auto& b) { return b.get() == buffer; });
    if (ours) pool.free.push_back(buffer);
}

// Counts idle buffers only: two Gets on an empty pool and one Release give 1.
int CommandBufferPool::pooledCount() {
    return static_cast<int>(Pool().free.size());
}

}  // namespace slg::platform
