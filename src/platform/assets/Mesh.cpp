// Mesh: per-vertex lists kept in step with the vertices; bounds follow the vertices.
#include "platform/assets/Mesh.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"

namespace slg::platform {

namespace {
// Builds meshes from JSON and guards the lists they hold. Decode parses the bytes and passes each
// list to the public setters, so length and index checks live in the setters and serve direct
// callers too. Vertices must come first, because the setters for UVs, normals, colours and
// triangles compare against the current vertex count. Changing the vertices also recomputes the
// bounds and drops per-vertex lists that no longer match. Triangles are stored per sub-mesh and
// joined only on request.
template <typename T, typename Make>
std::vector<T> ReadRows(const rapidjson::Value& document, const char* key, size_t width, const std::string& label,
                        Make make) {
    std::vector<T> rows;
    const auto* list = AssetJson::Array(document, key, label);
    // A null list gives an empty result, which the vertex, UV, normal and colour setters all
    // accept.
    if (list == nullptr) return rows;
    // The width must cover the elements that make reads: a Vector3 maker indexes v[0] to v[2], so
    // it needs 3.
    for (const auto& item : list->GetArray()) rows.push_back(make(AssetJson::FloatList(item, width, label + " " + key)));
    return rows;
}

std::vector<int> ReadIndices(const rapidjson::Value& list, const std::string& label) {
    if (!list.IsArray()) throw AssetError(label + " must be a list of vertex indices");
    std::vector<int> indices;
    for (const auto& item : list.GetArray()) {
        // IsInt refuses fractions such as 1.5 and numbers too large for an int, so GetInt below
        // gets a value it can return.
        if (!item.IsInt()) throw AssetError(label + " must be a list of vertex indices");
        indices.push_back(item.GetInt());
    }
    return indices;
}

uint8_t Byte(float value, const std::string& label) {
    // The range is tested before the cast, since converting an out-of-range float to uint8_t is
    // undefined. The cast then drops the fraction, so 254.9 becomes 254.
    if (value < 0 || value > 255) throw AssetError(label + ": colour channels are bytes 0..255");
    return static_cast<uint8_t>(value);
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string label = "mesh " + name;
    const auto document = AssetJson::ParseObject(bytes, label);
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(ReadRows<Vector3>(document, "vertices", 3, label,
                                        [](const std::vector<float>& v) { return Vector3(v[0], v[1], v[2]); }));
    // Setter errors do not name the mesh, so the catch below adds the label to them.
    try {
        mesh->SetUVs(ReadRows<Vector2>(document, "uv", 2, label, [](const std::vector<float>& v) { return Vector2(v[0], v[1]); }));
        mesh->SetNormals(ReadRows<Vector3>(document, "normals", 3, label,
                                           [](const std::vector<float>& v) { return Vector3(v[0], v[1], v[2]); }));
        mesh->SetColors(ReadRows<Color32>(document, "colors", 4, label, [&](const std::vector<float>& v) {
            return Color32(Byte(v[0], label), Byte(v[1], label), Byte(v[2], label), Byte(v[3], label));
        }));
        if (const auto* subMeshes = AssetJson::Array(document, "subMeshes", label)) {
            // The count must be set before the loop, as SetTriangles refuses a sub-mesh that does
            // not exist yet. An empty "subMeshes" list still leaves one empty sub-mesh.
            mesh->SetSubMeshCount(static_cast<int>(subMeshes->Size()));
            int index = 0;
            for (const auto& list : subMeshes->GetArray()) {
                mesh->SetTriangles(ReadIndices(list, label + " sub-mesh " + std::to_string(index)), index);
                ++index;
            }
        } else if (const auto* triangles = AssetJson::Find(document, "triangles")) {
            // Read only when there is no "subMeshes" list. Sub-mesh 0 exists from construction, so
            // no count has to be set.
            mesh->SetTriangles(ReadIndices(*triangles, label + " triangles"), 0);
        }
    } catch (const AssetError& error) {
        const std::string text = error.what();
        // Errors from ReadIndices and Byte already start with the label, and rfind with position 0
        // tests just that prefix, so the mesh is not named twice. For a mesh called rock, a bare
        // setter error becomes "mesh rock: uv list length differs from the vertex count".
        throw AssetError(text.rfind(label, 0) == 0 ? text : label + ": " + text);
    }
    return mesh;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // A list of the old length would pair entries with the wrong vertices or run short. Going from
    // 4 vertices to 6 empties a UV list of 4, while replacing 4 by another 4 keeps it.
    if (uv_.size() != vertices_.size()) uv_.clear();
    if (normals_.size() != vertices_.size()) normals_.clear();
    if (colors_.size() != vertices_.size()) colors_.clear();
    RecalculateBounds();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    // An empty list is the way to remove the UVs. The check precedes the move, so a refused list
    // leaves the old UVs in place.
    if (!uv.empty() && uv.size() != vertices_.size()) throw AssetError("uv list length differs from the vertex count");
    uv_ = std::move(uv);
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!normals.empty() && normals.size() != vertices_.size()) {
        throw AssetError("normal list length differs from the vertex count");
    }
    normals_ = std::move(normals);
}

void Mesh::SetColors(std::vector<Color32> colors) {
    if (!colors.empty() && colors.size() != vertices_.size()) {
        throw AssetError("colour list length differs from the vertex count");
    }
    colors_ = std::move(colors);
}

// Lists below the new count are kept, those above it are dropped and added ones start empty.
// Counts of 0 or less become 1, so sub-mesh 0 is there for SetTriangles' default argument.
void Mesh::SetSubMeshCount(int count) { subMeshes_.resize(static_cast<size_t>(count < 1 ? 1 : count)); }

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        throw AssetError("sub-mesh " + std::to_string(subMesh) + " does not exist");
    }
    if (triangles.size() % 3 != 0) throw AssetError("triangle list length is not a multiple of three");
    for (int index : triangles) {
        // With 4 vertices the valid indices are 0 to 3. The whole list is checked before it is
        // stored, so a throw leaves the sub-mesh's previous triangles unchanged.
        if (index < 0 || index >= vertexCount()) {
            throw AssetError("triangle index " + std::to_string(index) + " is past the " +
                             std::to_string(vertexCount()) + " vertices");
        }
    }
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        throw AssetError("sub-mesh " + std::to_string(subMesh) + " does not exist");
    }
    // The caller gets a reference into the mesh, so a later SetTriangles on this sub-mesh changes
    // what it sees, and SetSubMeshCount or Clear can leave it dangling.
    return subMeshes_[static_cast<size_t>(subMesh)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& list : subMeshes_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a zero-size box at the first vertex keeps points outside the mesh, such as the
    // origin, from widening the result.
    bounds_ = Bounds(vertices_.front(), Vector3(0, 0, 0));
    for (const auto& vertex : vertices_) bounds_.Encapsulate(vertex);
}

void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    normals_.clear();
    colors_.clear();
    // One empty sub-mesh remains, as after construction, so SetTriangles can be called with its
    // default index once new vertices are set.
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
}

// The lambdas return by value even where the getter returns a reference, so the vertices, UVs and
// triangles handed out are copies, and editing them does not change the mesh.
void RegisterMesh() {
    Reflect::Class<Mesh>("Mesh")
        .Base<Asset>()
        .Property("vertexCount", &Mesh::vertexCount)
        .Property("subMeshCount", &Mesh::subMeshCount)
        .Property("vertices", [](const Mesh& m) { return m.vertices(); })
        .Property("uv", [](const Mesh& m) { return m.uv(); })
        .Property("triangles", &Mesh::triangles)
        .Property("bounds", [](const Mesh& m) { return m.bounds(); })
        .Method("GetTriangles", [](const Mesh& m, int subMesh) { return m.GetTriangles(subMesh); })
        .Method("RecalculateBounds", &Mesh::RecalculateBounds);
}

}  // namespace slg::platform
