// TemplateWriter: object trees -> JSON description.
#include "platform/scene/TemplateWriter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <unordered_map>

#include <fmt/format.h>

#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplatePath.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Streams object trees as JSON, depth first, straight into a RapidJSON writer. Each object writes
// its own settings, its transform, its components and then its children, and component fields are
// fetched through reflection and written recursively by value type. Object pointers become paths
// looked up among the roots given at construction, so that list decides which references can be
// expressed. Values equal to the reader's defaults are mostly left out. The public functions at
// the end set up the buffer and the root list.
class TreeWriter {
public:
    // Both arguments are kept by reference and must outlive this object.
    TreeWriter(const std::vector<SceneObject*>& roots, Writer& w) : roots_(roots), w_(w) {}

    // Active, layer and tag are written when they differ from true, 0 and "Untagged", which are
    // what the reader assumes for missing keys. The object's own active flag is used, so an
    // inactive parent does not mark its children as inactive.
    void Object(const SceneObject& o) {
        w_.StartObject();
        Key("name");
        String(o.name());
        if (!o.activeSelf()) {
            Key("active");
            w_.Bool(false);
        }
        if (o.layer() != 0) {
            Key("layer");
            w_.Int(o.layer());
        }
        if (o.tag() != "Untagged") {
            Key("tag");
            String(o.tag());
        }
        Key("transform");
        TransformOf(*o.transform());
        if (o.componentCount() > 1) {
            Key("components");
            w_.StartArray();
            // Starts at 1 because slot 0 is taken to be the transform, which has its own key
            // above; the reader refuses a transform listed under "components".
            for (size_t i = 1; i < o.componentCount(); ++i) ComponentOf(*o.GetComponentAt(i));
            w_.EndArray();
        }
        if (o.transform()->childCount() > 0) {
            Key("children");
            w_.StartArray();
            // Children keep their sibling order. It carries meaning, since paths tell siblings of
            // the same name apart by position.
            for (Transform* child : o.transform()->children()) Object(*child->gameObject());
            w_.EndArray();
        }
        w_.EndObject();
    }

private:
    void Key(const char* k) { w_.Key(k); }
    void String(const std::string& s) { w_.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }
    // Each float is widened to double and printed as such, so 0.1f appears as roughly
    // 0.10000000149 and not as 0.1. The extra digits let the same float be recovered on reading.
    void Floats(std::initializer_list<float> values) {
        w_.StartArray();
        for (float f : values) w_.Double(f);
        w_.EndArray();
    }

    void TransformOf(const Transform& t) {
        w_.StartObject();
        // "type" is written for a RectTransform alone, because the reader takes a missing type as
        // "Transform".
        if (auto* rect = dynamic_cast<const RectTransform*>(&t)) {
            Key("type");
            w_.String("RectTransform");
            Key("anchorMin");
            Floats({rect->anchorMin().x, rect->anchorMin().y});
            Key("anchorMax");
            Floats({rect->anchorMax().x, rect->anchorMax().y});
            Key("pivot");
            Floats({rect->pivot().x, rect->pivot().y});
            Key("sizeDelta");
            Floats({rect->sizeDelta().x, rect->sizeDelta().y});
            // The 3D form is written since it keeps z, and the reader prefers it over
            // "anchoredPosition".
            Vector3 a = rect->anchoredPosition3D();
            Key("anchoredPosition3D");
            Floats({a.x, a.y, a.z});
        } else {
            Vector3 p = t.localPosition();
            Key("localPosition");
            Floats({p.x, p.y, p.z});
        }
        // The quaternion is written as stored, which avoids a round trip through Euler angles.
        const Quaternion& q = t.localRotation();
        Key("localRotation");
        Floats({q.x, q.y, q.z, q.w});
        const Vector3& s = t.localScale();
        Key("localScale");
        Floats({s.x, s.y, s.z});
        w_.EndObject();
    }

    // Writes one component with its exact registered type. A component without one is skipped
    // before StartObject, so no empty entry is left in the array.
    void ComponentOf(const Component& c) {
        const ClassInfo* info = Reflect::ExactClassOf(&c);
        if (!info) {
            // Written as a base type it would read back as something else; it is left out instead.
            Log::Warning(fmt::format("\"{}\": a component of unregistered type is not written", c.name()));
            return;
        }
        w_.StartObject();
        Key("type");
        String(info->name());
        if (auto* b = dynamic_cast<const Behaviour*>(&c); b && !b->enabled()) {
            Key("enabled");
            w_.Bool(false);
        }
        auto fields = info->AllSerializedFields();
        // Value takes a non-const pointer, hence the cast; the component is only read through it.
        Value self(const_cast<Component*>(&c));
        bool open = false;
        for (const FieldInfo* f : fields) {
            // The instance pointer comes from the class that owns the field, not from `info`,
            // because the field may be declared by a base class.
            Value v = f->get(f->owner->InstancePointer(self));
            if (v.isFunction()) continue;
            // "fields" is opened at the first field that is really written, so a component with
            // nothing to write gets no such key.
            if (!open) {
                Key("fields");
                w_.StartObject();
                open = true;
            }
            w_.Key(f->name.c_str());
            WriteValue(v);
        }
        if (open) w_.EndObject();
        w_.EndObject();
    }

    // Writes a pointer as {"$ref": path}, adding "$component" for a component, or as null when the
    // target has no path among the roots. The parameter type is qualified because inside this
    // class the plain name Object means the method above.
    void Reference(slg::platform::Object* target) {
        auto* object = dynamic_cast<SceneObject*>(target);
        auto* component = dynamic_cast<Component*>(target);
        if (component) object = component->gameObject();
        std::string path = object ? TemplatePath::Of(object, roots_) : std::string();
        if (component && !Reflect::ExactClassOf(component)) path.clear();  // such components are not written
        if (path.empty()) {
            w_.Null();
            return;
        }
        w_.StartObject();
        Key("$ref");
        String(path);
        if (component) {
            const ClassInfo* info = Reflect::ExactClassOf(component);
            Key("$component");
            String(info->name());
            // Counts the earlier components that are of this type or derived from it. For a target
            // in slot 3 with one of its own type in slot 1 and a derived one in slot 2, the index
            // is 2. Zero is not written, being the reader's default.
            int index = 0;
            for (size_t i = 0; i < object->componentCount(); ++i) {
                Component* other = object->GetComponentAt(i);
                if (other == component) break;
                const ClassInfo* otherInfo = Reflect::ClassOf(other);
                if (otherInfo && otherInfo->IsA(info)) ++index;
            }
            if (index > 0) {
                Key("$index");
                w_.Int(index);
            }
        }
        w_.EndObject();
    }

    // Writes a struct as "$type" with its members beside it, not under a "fields" key as for
    // components. A value with no registered class becomes null. Members go back through
    // WriteValue, so structs may nest.
    void Boxed(const Value& v) {
        const ClassInfo* info = Reflect::ClassOf(v);
        if (!info) {
            w_.Null();
            return;
        }
        w_.StartObject();
        Key("$type");
        String(info->name());
        for (const FieldInfo* f : info->AllSerializedFields()) {
            Value item = f->get(f->owner->InstancePointer(v));
            if (item.isFunction()) continue;
            w_.Key(f->name.c_str());
            WriteValue(item);
        }
        w_.EndObject();
    }

    // Writes a value by its runtime type. Vectors, colours, rects and bounds become bare number
    // arrays without a type mark, so the order of the numbers is part of the format and must not
    // change.
    void WriteValue(const Value& v) {
        switch (v.type()) {
            case ValueType::Nil: w_.Null(); return;
            case ValueType::Bool: w_.Bool(v.AsBool()); return;
            case ValueType::Int: w_.Int64(v.AsInt()); return;
            case ValueType::Double: w_.Double(v.AsDouble()); return;
            case ValueType::String: String(v.AsString()); return;
            case ValueType::Vector2: {
                auto p = *v.TryGet<Vector2>();
                Floats({p.x, p.y});
                return;
            }
            case ValueType::Vector3: {
                auto p = *v.TryGet<Vector3>();
                Floats({p.x, p.y, p.z});
                return;
            }
            case ValueType::Vector4: {
                auto p = *v.TryGet<Vector4>();
                Floats({p.x, p.y, p.z, p.w});
                return;
            }
            case ValueType::Quaternion: {
                auto p = *v.TryGet<Quaternion>();
                Floats({p.x, p.y, p.z, p.w});
                return;
            }
            case ValueType::Color: {
                auto p = *v.TryGet<Color>();
                Floats({p.r, p.g, p.b, p.a});
                return;
            }
            case ValueType::Color32: {
                auto p = *v.TryGet<Color32>();
                w_.StartArray();
                // Written as integers, unlike the float components of Color.
                for (int i = 0; i < 4; ++i) w_.Int(p[i]);
                w_.EndArray();
                return;
            }
            case ValueType::Rect: {
                auto p = *v.TryGet<Rect>();
                Floats({p.x, p.y, p.width, p.height});
                return;
            }
            case ValueType::Bounds: {
                auto p = *v.TryGet<Bounds>();
                Floats({p.center.x, p.center.y, p.center.z, p.extents.x, p.extents.y, p.extents.z});
                return;
            }
            case ValueType::Object: {
                if (auto* o = v.AsObject()) Reference(o);
                else w_.Null();
                return;
            }
            case ValueType::Boxed: Boxed(v); return;
            case ValueType::List:
                w_.StartArray();
                for (const auto& item : v.AsList()) WriteValue(item);
                w_.EndArray();
                return;
            case ValueType::Map:
                w_.StartObject();
                for (const auto& [k, item] : v.AsMap()) {
                    w_.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
                    WriteValue(item);
                }
                w_.EndObject();
                return;
            // Function fields are dropped before they get here, so this case serves functions
            // inside lists and maps. Null keeps the later list items at their positions.
            case ValueType::Function: w_.Null(); return;
        }
    }

    const std::vector<SceneObject*>& roots_;
    Writer& w_;
};

// Has to run before the first token so that the whole text has one layout. Single-line arrays keep
// the numbers of a vector together.
void Configure(Writer& w) {
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
}
}  // namespace

std::string TemplateWriter::WriteTemplate(const SceneObject& root) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    Configure(w);
    // The given object is the sole root, so a reference to its parent or to a sibling is written
    // as null. The cast is there because the path functions take non-const pointers; nothing is
    // modified.
    std::vector<SceneObject*> roots{const_cast<SceneObject*>(&root)};
    TreeWriter(roots, w).Object(root);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string TemplateWriter::WriteScene(const std::vector<SceneObject*>& roots) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    Configure(w);
    w.StartObject();
    w.Key("objects");
    w.StartArray();
    // One writer holds the full root list, so an object under one root can refer to an object
    // under another. The list must not contain null, as each entry is dereferenced.
    TreeWriter tree(roots, w);
    for (SceneObject* root : roots) tree.Object(*root);
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string TemplateWriter::WriteScene(const Scene& scene) { return WriteScene(scene.GetRootGameObjects()); }

}  // namespace slg::platform
