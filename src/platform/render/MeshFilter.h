// MeshFilter: the mesh a MeshRenderer draws. `sharedMesh` is the mesh as assigned; reading `mesh`
// first replaces it by this filter's own copy ("<name> Instance"), so edits through it stay local.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/assets/Mesh.h"
#include "platform/scene/Component.h"

namespace slg::platform {

class MeshFilter final : public Component {
public:
    const AssetRef<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(AssetRef<Mesh> mesh);
    // This filter's own mesh: a copy of the shared one made on first access, or a new empty mesh.
    AssetRef<Mesh> mesh();
    void SetMesh(AssetRef<Mesh> mesh);

    // A deep copy of a mesh's lists.
    static std::shared_ptr<Mesh> CopyMesh(const Mesh& source, std::string name);

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    bool ReceivesFrameCallbacks() const override { return false; }

private:
    AssetRef<Mesh> sharedMesh_;
    bool instanced_ = false;
};

}  // namespace slg::platform
