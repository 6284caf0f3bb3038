// TemplateReader: JSON description -> detached object trees, with reference resolution.
#include "platform/scene/TemplateReader.h"
#include "platform/base/JsonNesting.h"

#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "platform/reflect/Reflect.h"
#include "platform/reflect/ReflectError.h"
#include "platform/reflect/ValueTraits.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplatePath.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
using Json = rapidjson::Value;

// Turns a parsed JSON description into detached object trees in two passes. The first pass creates
// objects, transforms and components depth first and queues the component fields. The second
// converts and sets the queued fields, at a point where a reference can find its target anywhere
// in the finished trees. JSON values pass through one recursive conversion into reflection values,
// which also resolves references and constructs typed structs. The entry points at the end parse
// the text, check its outer shape and run one builder per call. Queued fields point into the
// parsed document, so it must stay alive until the build returns.
class Builder {
  public:
    explicit Builder(std::string_view source) : source_(source) {}

    // Builds every top-level object, then writes the fields; on failure nothing built survives.
    std::vector<SceneObject*> Build(const Json& objects, const std::string& where) {
        try {
            // Fields wait until this loop is done because a "$ref" may name an object that comes
            // later in the description.
            for (rapidjson::SizeType i = 0; i < objects.Size(); ++i)
                BuildObject(objects[i], fmt::format("{}[{}]", where, i), nullptr);
            for (const auto& pending : fields_) ApplyField(pending);
        } catch (...) {
            // Destroying the roots is enough, since a child is attached to its parent as soon as
            // it is created.
            for (SceneObject* root : roots_) Object::DestroyImmediate(root);
            throw;
        }
        return roots_;
    }

    // Being noreturn lets value-returning methods such as Reference end in a Fail without a return
    // statement. A bad layer in a template read from "ui.json" gives "ui.json: at
    // template[0].layer: expected an integer 0..31".
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw TemplateError(fmt::format("{}: at {}: {}", source_, where, what));
    }

  private:
    // One field assignment held back for the second pass. `value` is not owned: it points into the
    // JSON tree handed to Build. `where` is kept because the position in the JSON can no longer be
    // worked out when the field is applied.
    struct PendingField {
        Ref<Component> component;
        std::string name;
        const Json* value;
        std::string where;
    };

    void ExpectObject(const Json& node, const std::string& where) const {
        if (!node.IsObject()) Fail(where, "expected a JSON object");
    }

    // A missing key gives the fallback, but a key that is present with another type, null
    // included, is an error. The explicit length keeps strings that contain a zero character
    // whole.
    std::string StringMember(const Json& node, const char* key, const std::string& where,
                             std::string fallback) const {
        auto it = node.FindMember(key);
        if (it == node.MemberEnd()) return fallback;
        if (!it->value.IsString()) Fail(where + "." + key, "expected a string");
        return std::string(it->value.GetString(), it->value.GetStringLength());
    }

    // Creates one object and recurses into its children. The transform has to come before the
    // children: a child attaches to whatever parent->transform() returns at that moment, and
    // ApplyTransform may have added a RectTransform by then.
    SceneObject* BuildObject(const Json& node, const std::string& where, SceneObject* parent) {
        ExpectObject(node, where);
        static const char* const known[] = {"name",      "active",     "layer",   "tag",
                                            "transform", "components", "children"};
        // Unknown keys are refused, so a misspelt "compnents" is reported instead of being dropped
        // silently.
        for (auto it = node.MemberBegin(); it != node.MemberEnd(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || std::string_view(it->name.GetString()) == k;
            if (!ok) Fail(where, fmt::format("unknown key \"{}\"", it->name.GetString()));
        }
        // The name is read before the object is created, so a name of the wrong type fails with
        // nothing to clean up.
        SceneObject* object = SceneObject::CreateDetached(StringMember(node, "name", where, "GameObject"));
        // Linked before the remaining keys are read, because any of them can fail and the cleanup
        // in Build reaches a child through its root. Passing false skips preserving a world
        // placement that the description sets afterwards.
        if (parent)
            object->transform()->SetParent(parent->transform(), false);
        else
            roots_.push_back(object);  // kept at once so a failure later still frees it
        if (auto it = node.FindMember("active"); it != node.MemberEnd()) {
            if (!it->value.IsBool()) Fail(where + ".active", "expected true or false");
            object->SetActive(it->value.GetBool());
        }
        if (auto it = node.FindMember("layer"); it != node.MemberEnd()) {
            // IsInt goes by how the number was written: 5 is accepted, while 5.0 is refused
            // because RapidJSON stores it as a double. It also has to come first, as GetInt
            // requires an int value.
            if (!it->value.IsInt() || it->value.GetInt() < 0 || it->value.GetInt() > 31)
                Fail(where + ".layer", "expected an integer 0..31");
            object->SetLayer(it->value.GetInt());
        }
        object->SetTag(StringMember(node, "tag", where, "Untagged"));
        if (auto it = node.FindMember("transform"); it != node.MemberEnd())
            ApplyTransform(object, it->value, where + ".transform");
        if (auto it = node.FindMember("components"); it != node.MemberEnd()) {
            if (!it->value.IsArray()) Fail(where + ".components", "expected an array");
            for (rapidjson::SizeType i = 0; i < it->value.Size(); ++i)
                BuildComponent(object, it->value[i], fmt::format("{}.components[{}]", where, i));
        }
        if (auto it = node.FindMember("children"); it != node.MemberEnd()) {
            if (!it->value.IsArray()) Fail(where + ".children", "expected an array");
            for (rapidjson::SizeType i = 0; i < it->value.Size(); ++i)
                BuildObject(it->value[i], fmt::format("{}.children[{}]", where, i), object);
        }
        return object;
    }

    // Reads an optional member through the same conversion as component fields and then through
    // ValueTraits, so both kinds of input share one set of rules. A missing key gives the
    // fallback. A ReflectError is rethrown as a TemplateError that names the key; a TemplateError
    // raised inside Convert passes through with its own, deeper place.
    template <typename T>
    T Read(const Json& node, const char* key, const std::string& where, T fallback) {
        auto it = node.FindMember(key);
        if (it == node.MemberEnd()) return fallback;
        try {
            return ValueTraits<T>::FromValue(Convert(it->value, where + "." + key));
        } catch (const ReflectError& e) {
            Fail(where + "." + key, e.what());
        }
    }

    // Sets the placement from "transform". The "type" key decides which position keys are read,
    // while rotation and scale are handled the same way for both types.
    void ApplyTransform(SceneObject* object, const Json& node, const std::string& where) {
        ExpectObject(node, where);
        std::string type = StringMember(node, "type", where, "Transform");
        Transform* t = object->transform();
        if (type == "RectTransform") {
            RectTransform* rect = object->AddComponent<RectTransform>();
            // The current values serve as fallbacks here, so a key left out keeps what the new
            // RectTransform started with.
            rect->SetAnchorMin(Read<Vector2>(node, "anchorMin", where, rect->anchorMin()));
            rect->SetAnchorMax(Read<Vector2>(node, "anchorMax", where, rect->anchorMax()));
            rect->SetPivot(Read<Vector2>(node, "pivot", where, rect->pivot()));
            rect->SetSizeDelta(Read<Vector2>(node, "sizeDelta", where, rect->sizeDelta()));
            // The 2D position is read first and becomes the fallback for the 3D one. With both
            // keys present, "anchoredPosition3D" wins.
            Vector2 anchored = Read<Vector2>(node, "anchoredPosition", where, rect->anchoredPosition());
            rect->SetAnchoredPosition3D(Read<Vector3>(node, "anchoredPosition3D", where, Vector3(anchored)));
            // Rotation and scale below must go to the new component, not to the transform fetched
            // before it was added.
            t = rect;
        } else if (type == "Transform") {
            t->SetLocalPosition(Read<Vector3>(node, "localPosition", where, Vector3::zero));
        } else {
            Fail(where + ".type", fmt::format("\"{}\" is not Transform or RectTransform", type));
        }
        // Euler angles take precedence: when both keys are present, "localRotation" is not read.
        if (node.HasMember("localEulerAngles"))
            t->SetLocalEulerAngles(Read<Vector3>(node, "localEulerAngles", where, Vector3::zero));
        else
            t->SetLocalRotation(Read<Quaternion>(node, "localRotation", where, Quaternion::identity));
        t->SetLocalScale(Read<Vector3>(node, "localScale", where, Vector3::one));
    }

    // Adds one component by its registered type name and queues its fields without converting
    // them. The type is checked before anything is added to the object.
    void BuildComponent(SceneObject* object, const Json& node, const std::string& where) {
        ExpectObject(node, where);
        std::string type = StringMember(node, "type", where, "");
        if (type.empty()) Fail(where, "a component needs a \"type\"");
        if (type == "Transform" || type == "RectTransform")
            Fail(where, "the transform is described under \"transform\"");
        const ClassInfo* info = Reflect::FindClass(type);
        if (!info) Fail(where + ".type", fmt::format("unknown component type \"{}\"", type));
        if (!info->isComponent()) Fail(where + ".type", fmt::format("\"{}\" is not a component type", type));
        Component* component = object->AddComponent(*info);
        if (auto it = node.FindMember("enabled"); it != node.MemberEnd()) {
            if (!it->value.IsBool()) Fail(where + ".enabled", "expected true or false");
            // The flag belongs to Behaviour, so "enabled" on another kind of component is an error
            // even when it is true.
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (!behaviour) Fail(where + ".enabled", fmt::format("{} has no enabled flag", type));
            behaviour->SetEnabled(it->value.GetBool());
        }
        if (auto it = node.FindMember("fields"); it != node.MemberEnd()) {
            if (!it->value.IsObject()) Fail(where + ".fields", "expected an object");
            // Fields are queued in document order and applied in that order. A name given twice is
            // queued twice, so the later value is set last.
            for (auto f = it->value.MemberBegin(); f != it->value.MemberEnd(); ++f) {
                std::string name(f->name.GetString(), f->name.GetStringLength());
                fields_.push_back({Ref<Component>(component), name, &f->value, where + ".fields." + name});
            }
        }
    }

    // Second pass for one field. Conversion happens here, not when the field was queued, so
    // Reference searches complete trees.
    void ApplyField(const PendingField& pending) {
        Component* component = pending.component.get();
        // A component that its Ref no longer yields is skipped without an error.
        if (!component) return;
        const ClassInfo* info = Reflect::ClassOf(component);
        Value value = Convert(*pending.value, pending.where);
        try {
            // Looked up first so that a wrong name gets a message with the type and the field.
            // Fields and properties are both accepted. The TemplateError thrown by Fail is not a
            // ReflectError, so the catch below does not wrap it a second time.
            if (!info->FindField(pending.name) && !info->FindProperty(pending.name))
                Fail(pending.where, fmt::format("{} has no field \"{}\"", info->name(), pending.name));
            info->Set(Value(component), pending.name, value);
        } catch (const ReflectError& e) {
            Fail(pending.where, e.what());
        }
    }

    // Resolves {"$ref": path} to an object, or to one of its components when "$component" is
    // given. Convert has already checked that "$ref" exists. The search covers this description's
    // own roots, so a path cannot reach objects that were loaded elsewhere.
    Value Reference(const Json& node, const std::string& where) {
        const Json& pathNode = node["$ref"];
        if (!pathNode.IsString()) Fail(where, "\"$ref\" must be a path string");
        std::string path(pathNode.GetString(), pathNode.GetStringLength());
        SceneObject* target = TemplatePath::Resolve(path, roots_);
        if (!target) Fail(where, fmt::format("reference \"{}\" names no object of this description", path));
        auto it = node.FindMember("$component");
        if (it == node.MemberEnd()) return Value(target);
        if (!it->value.IsString()) Fail(where, "\"$component\" must be a type name");
        const ClassInfo* wanted = Reflect::FindClass(it->value.GetString());
        if (!wanted) Fail(where, fmt::format("unknown component type \"{}\"", it->value.GetString()));
        int index = 0;
        if (auto ix = node.FindMember("$index"); ix != node.MemberEnd()) {
            if (!ix->value.IsInt() || ix->value.GetInt() < 0)
                Fail(where, "\"$index\" must be a non-negative integer");
            index = ix->value.GetInt();
        }
        // The scan starts at slot 0, so the transform can be referenced too. A derived type also
        // counts as a match, and `index` goes down on matches alone because && stops early. With
        // "$index" 1 and matches in slots 2 and 4, slot 2 lowers it from 1 to 0 and slot 4 is
        // returned.
        for (size_t i = 0; i < target->componentCount(); ++i) {
            Component* c = target->GetComponentAt(i);
            const ClassInfo* info = Reflect::ClassOf(c);
            if (info && info->IsA(wanted) && index-- == 0) return Value(c);
        }
        Fail(where, fmt::format("\"{}\" has no {} component", path, wanted->name()));
    }

    // Constructs a registered type from an object with a "$type" key, where the other keys are its
    // members. Nested values recurse through Convert, and their errors keep the longer path of the
    // inner value.
    Value Boxed(const Json& node, const std::string& where) {
        std::string type(node["$type"].GetString());
        const ClassInfo* info = Reflect::FindClass(type);
        if (!info) Fail(where, fmt::format("unknown type \"{}\"", type));
        try {
            Value instance = info->Construct();
            for (auto m = node.MemberBegin(); m != node.MemberEnd(); ++m) {
                std::string key(m->name.GetString(), m->name.GetStringLength());
                if (key == "$type") continue;
                info->Set(instance, key, Convert(m->value, where + "." + key));
            }
            return instance;
        } catch (const ReflectError& e) {
            Fail(where, e.what());
        }
    }

    // Maps one JSON value to a reflection value. Vectors and colours come out as plain lists at
    // this stage; turning a list into the field's type is left to the code that consumes the
    // value.
    Value Convert(const Json& node, const std::string& where) {
        switch (node.GetType()) {
            case rapidjson::kNullType:
                return Value();
            case rapidjson::kFalseType:
                return Value(false);
            case rapidjson::kTrueType:
                return Value(true);
            case rapidjson::kStringType:
                return Value(std::string(node.GetString(), node.GetStringLength()));
            case rapidjson::kNumberType:
                if (node.IsInt64()) return Value(node.GetInt64());
                // Without this check, 9223372036854775808, one past the signed maximum, would go
                // on to GetDouble and could lose digits.
                if (node.IsUint64()) Fail(where, "integer does not fit 64 signed bits");
                return Value(node.GetDouble());
            case rapidjson::kArrayType: {
                Value::List list;
                for (rapidjson::SizeType i = 0; i < node.Size(); ++i)
                    list.push_back(Convert(node[i], fmt::format("{}[{}]", where, i)));
                return Value(std::move(list));
            }
            case rapidjson::kObjectType: {
                // The order matters: an object with both "$ref" and "$type" is a reference. An
                // object whose "$type" is not a string is read as an ordinary map.
                if (node.HasMember("$ref")) return Reference(node, where);
                if (node.HasMember("$type") && node["$type"].IsString()) return Boxed(node, where);
                Value::Map map;
                for (auto m = node.MemberBegin(); m != node.MemberEnd(); ++m) {
                    std::string key(m->name.GetString(), m->name.GetStringLength());
                    map.emplace(key, Convert(m->value, where + "." + key));
                }
                return Value(std::move(map));
            }
        }
        // The cases above cover the whole RapidJSON type enum and leave the function, so this line
        // just gives it a closing return.
        return Value();
    }

    std::string source_;
    // Top-level objects in document order. The list is the result of Build, the cleanup list after
    // a failure and the search space for references.
    std::vector<SceneObject*> roots_;
    std::vector<PendingField> fields_;
};

// Parses and reports syntax errors with the byte offset. Strings are copied into the document, so
// `json` may go away after the call.
rapidjson::Document Parse(std::string_view json, std::string_view source) {
    rapidjson::Document doc;
    // Checked on the raw text before parsing. The iterative parser does not recurse with depth,
    // but BuildObject and Convert do, so this limit bounds their stack use.
    if (!JsonNesting::Within(json))
        throw TemplateError(fmt::format("{}: nests deeper than {} levels", source, JsonNesting::kMaxDepth));
    // Normal precision: template numbers become floats, and RapidJSON 1.1's full-precision path runs
    // into undefined behaviour (a count of leading zeros of 0) on input such as "0e200".
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError())
        throw TemplateError(fmt::format("{}: invalid JSON at offset {}: {}", source, doc.GetErrorOffset(),
                                        rapidjson::GetParseError_En(doc.GetParseError())));
    return doc;
}
}  // namespace

SceneObject* TemplateReader::ReadTemplate(std::string_view json, std::string_view sourceName) {
    rapidjson::Document doc = Parse(json, sourceName);
    if (!doc.IsObject()) throw TemplateError(fmt::format("{}: a template is one JSON object", sourceName));
    // Wraps the single object in an array so that templates and scenes share Build. This is why
    // places in template errors start with "template[0]". The array uses the document's allocator
    // and must not outlive `doc`.
    rapidjson::Value list(rapidjson::kArrayType);
    rapidjson::Value copy(doc, doc.GetAllocator());
    list.PushBack(copy, doc.GetAllocator());
    Builder builder(sourceName);
    // Build adds one root for the one element or throws, so front() has an element to return.
    return builder.Build(list, "template").front();
}

std::vector<SceneObject*> TemplateReader::ReadScene(std::string_view json, std::string_view sourceName) {
    rapidjson::Document doc = Parse(json, sourceName);
    // The order of the tests matters: HasMember needs an object, and operator[] needs the member
    // to exist.
    if (!doc.IsObject() || !doc.HasMember("objects") || !doc["objects"].IsArray())
        throw TemplateError(
            fmt::format("{}: a scene is a JSON object with an \"objects\" array", sourceName));
    const rapidjson::Value& top = doc;  // const iterators: the non-const ones compare ambiguously in C++20
    // A scene may carry a "name", which is accepted here but not used for building.
    for (auto m = top.MemberBegin(); m != top.MemberEnd(); ++m) {
        std::string_view key = m->name.GetString();
        if (key != "objects" && key != "name")
            throw TemplateError(fmt::format("{}: unknown key \"{}\" in a scene", sourceName, key));
    }
    Builder builder(sourceName);
    return builder.Build(doc["objects"], "objects");
}

}  // namespace slg::platform
