// TemplatePath: writing and resolving reference paths.
#include "platform/scene/TemplatePath.h"

#include <charconv>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
std::vector<SceneObject*> ChildrenOf(const SceneObject* object) {
    std::vector<SceneObject*> out;
    for (Transform* child : object->transform()->children()) out.push_back(child->gameObject());
    return out;
}
}  // namespace

// The index counts earlier siblings with the same name, and the first gets no suffix: siblings
// Row, Icon, Row give "Row", "Icon" and "Row[1]".
std::string TemplatePath::Segment(const SceneObject* object, const std::vector<SceneObject*>& siblings) {
    int index = 0;
    for (const SceneObject* s : siblings) {
        if (s == object) break;
        if (s->name() == object->name()) ++index;
    }
    if (index == 0) return object->name();
    return object->name() + "[" + std::to_string(index) + "]";
}

// Climbs from the object to its topmost ancestor, then writes the segments downwards, as in
// "Panel/Row[1]". The object must not be null. A top that is not among the roots gives an empty
// path, which Resolve turns into null.
std::string TemplatePath::Of(const SceneObject* object, const std::vector<SceneObject*>& roots) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = object; o; o = scene_detail::ParentObject(o)) chain.push_back(o);
    const SceneObject* top = chain.back();
    bool found = false;
    for (const SceneObject* r : roots) found = found || r == top;
    if (!found) return {};
    std::string path = Segment(top, roots);
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        path += "/" + Segment(*it, ChildrenOf(scene_detail::ParentObject(*it)));
    return path;
}

// The whole segment is tried as a name first, so an object really named "Row[1]" wins over the
// second Row.
SceneObject* TemplatePath::Match(std::string_view segment, const std::vector<SceneObject*>& candidates) {
    for (SceneObject* c : candidates)
        if (c->name() == segment) return c;
    if (segment.empty() || segment.back() != ']') return nullptr;
    size_t open = segment.rfind('[');
    if (open == std::string_view::npos) return nullptr;
    std::string_view name = segment.substr(0, open);
    // For "Row[12]" the size is 7 and open is 3, so two characters are taken from position 4:
    // "12".
    std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    int index = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Empty, negative, overflowing or partly numeric indexes are all refused.
    if (error != std::errc() || end != digits.data() + digits.size() || index < 0) return nullptr;
    // The index drops only on a name match: with 1, the first Row lowers it to 0 and the second is
    // returned.
    for (SceneObject* c : candidates)
        if (c->name() == name && index-- == 0) return c;
    return nullptr;
}

// Each matched segment narrows the candidates to that object's children. One failed segment ends
// the search with null, never a partial match.
SceneObject* TemplatePath::Resolve(std::string_view path, const std::vector<SceneObject*>& roots) {
    SceneObject* current = nullptr;
    std::vector<SceneObject*> candidates = roots;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        current = Match(segment, candidates);
        if (!current) return nullptr;
        candidates = ChildrenOf(current);
    }
    return current;
}

}  // namespace slg::platform
