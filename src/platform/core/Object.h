// Object: base of every engine object (scene objects and components): a name, an instance id and a
// slot in the handle table so weak references (Ref<T>) can tell when it is gone.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/core/ObjectHandle.h"

namespace slg::platform {

class Transform;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // A component reads as its scene object's name.
    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    // Unique for the life of the process; never reused.
    int GetInstanceID() const { return instanceId_; }
    ObjectHandle handle() const { return handle_; }
    // True once Destroy was asked for (the object lives until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

    // The destroy entry points are defined by the scene area (scene/ObjectLifetime.cpp), which owns
    // destruction.
    // Destroys a scene object (with its children) or a component at the end of the frame, or after
    // `delay` seconds of scaled time. Refs keep resolving until then.
    static void Destroy(Object* object, float delay = 0.0f);
    // Destroys now: callbacks run and the memory is freed before this returns.
    static void DestroyImmediate(Object* object);
    // Moves a root object (or the root object of a component) into the scene that survives scene
    // loads; a non-root object is refused with a warning.
    static void DontDestroyOnLoad(Object* object);

    // Number of live objects (leak checks in tests).
    static size_t LiveCount();

    // Free-standing objects that are neither scene objects nor components (textures, materials made
    // at run time) can be handed to the engine, which then owns them: Destroy frees them like any
    // other object, and shutdown frees whatever is left.
    static Object* Adopt(std::unique_ptr<Object> object);
    template <typename T, typename... Args>
    static T* MakeOwned(Args&&... args) {
        return static_cast<T*>(Adopt(std::unique_ptr<Object>(new T(std::forward<Args>(args)...))));
    }
    static void DestroyAllOwned();
    // Hands an adopted object back to the caller (nullptr when the engine does not own it).
    static std::unique_ptr<Object> ReleaseOwned(Object* object);

protected:
    explicit Object(std::string name = {});

private:
    friend class DestroyQueue;
    std::string name_;
    int instanceId_;
    ObjectHandle handle_;
    bool destroyRequested_ = false;
};

}  // namespace slg::platform
