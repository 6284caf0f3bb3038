// IMeshModifier: a component that rewrites its graphic's mesh after the graphic built it.
#pragma once

namespace slg::platform {

class VertexHelper;

class IMeshModifier {
  public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace slg::platform
