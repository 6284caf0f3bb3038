// VHScrollRect: a scroll rect nested in another that scrolls the other way (a strip inside a list). At
// the start of each drag the finger's first movement decides: along this rect's axis the drag is its
// own, otherwise the whole drag goes to the outer scroll rect (and the outer table view's pager).
// Without an outer scroll rect every drag is its own.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScrollRect.h"

namespace slg {

class TableViewBase;

class VHScrollRect : public platform::ScrollRect {
  public:
    platform::Ref<platform::ScrollRect> parentScroll;
    bool isVertical = false;
    bool isSelf = false;
    platform::Vector2 beginPosition;
    platform::Vector2 endPosition;
    bool isSelfDrag = false;
    bool isSelfEndDrag = false;
    platform::Ref<platform::SceneObject> parentNode;
    platform::Ref<TableViewBase> parentTableView;
    int findCount = 1;

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    platform::Vector2 GetHorizontalMoveValue() const { return endPosition - beginPosition; }
    void ResetDragState();
    bool GetIsSelfDrag() const { return isSelfDrag; }
    bool GetIsSelfEndDrag() const { return isSelfEndDrag; }

  protected:
    void Start() override;

  private:
    void FindParentScroll();
};

void RegisterVHScrollRect();

}  // namespace slg
