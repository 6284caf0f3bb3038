// Collider2D: the base of flat shapes in the world's x-y plane (z ignored), placed by their object's
// transform (position, rotation, scale). A shape is one or more closed outlines; a point is inside
// when any outline contains it. Enabled shapes on active objects take part in Physics2D's queries.
#pragma once

#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Behaviour.h"

namespace slg::platform {

class Collider2D : public Behaviour {
  public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    const Vector2& offset() const { return offset_; }
    void SetOffset(const Vector2& offset) { offset_ = offset; }

    // The outlines in world space.
    std::vector<std::vector<Vector2>> WorldOutlines() const;
    Bounds bounds() const;
    bool OverlapPoint(const Vector2& point) const;

    static const std::vector<Collider2D*>& All();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    Collider2D();
    bool ReceivesFrameCallbacks() const override { return false; }
    // The outlines in the object's local space, offset applied.
    virtual std::vector<std::vector<Vector2>> LocalOutlines() const = 0;

  private:
    bool isTrigger_ = false;
    Vector2 offset_;
};

// BoxCollider2D: a rectangle of `size` around the offset.
class BoxCollider2D final : public Collider2D {
  public:
    const Vector2& size() const { return size_; }
    void SetSize(const Vector2& size) { size_ = size; }

    struct Reflection {
        static void Register();
    };

  protected:
    std::vector<std::vector<Vector2>> LocalOutlines() const override;

  private:
    Vector2 size_{1.0f, 1.0f};
};

// PolygonCollider2D: outlines (paths) of points; a new one is a unit square.
class PolygonCollider2D final : public Collider2D {
  public:
    int pathCount() const { return static_cast<int>(paths_.size()); }
    void SetPathCount(int count);
    // Throws std::out_of_range for a bad index.
    const std::vector<Vector2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vector2> points);
    // The first path.
    const std::vector<Vector2>& points() const;
    void SetPoints(std::vector<Vector2> points);
    int GetTotalPointCount() const;

    struct Reflection {
        static void Register();
    };

  protected:
    std::vector<std::vector<Vector2>> LocalOutlines() const override;

  private:
    std::vector<std::vector<Vector2>> paths_{{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}}};
};

}  // namespace slg::platform
