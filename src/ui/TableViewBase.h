// TableViewBase: the recycling list of equally sized cells, optionally interleaved with section titles,
// that TableView (on the standard scroll rect) and TableViewX (on ScrollRectX) share. Only the cells in
// the window, plus one partly visible at its end, exist; cells leaving the range are deactivated and
// pooled first-in first-out, never destroyed while scrolling. A script fills each cell through the
// refresh callback with the cell's index. It can also run as a pager: one screenful per page, buttons,
// a label and a release that snaps to the nearest page with a click sound.
//
// Lengths are along the list axis from the content's start edge (top of a vertical list, left of a
// horizontal one). Callbacks may call back into the view (a refresh callback that changes the count or
// asks for the range again): a range walk never holds a map position across a callback, and a range
// request made while one is being applied runs again once the outer one has finished.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/events/EventHandlers.h"
#include "ui/CellPool.h"

namespace slg::platform {
class Button;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace slg::platform

namespace slg {

class TableViewBase : public platform::MonoBehaviour,
                      public platform::IBeginDragHandler,
                      public platform::IEndDragHandler {
  public:
    enum class ViewDirection { Horizontal = 0, Vertical = 1 };
    using OnRefreshCell = std::function<void(platform::SceneObject*, int)>;
    using CellMap = std::map<int, platform::Ref<platform::SceneObject>>;

    static constexpr float SCROLL_SMOOTH_TIME = 0.08f;

    // --- settings (set on the template; scripts may read and write them) ---
    platform::Ref<platform::SceneObject> m_cell;
    platform::Ref<platform::SceneObject> m_title;
    bool isPageView = false;
    platform::Ref<platform::Button> pageLastButton;
    platform::Ref<platform::Button> pageNextButton;
    platform::Ref<platform::Text> pageNumText;
    float m_dragNum = 3.0f;

    TableViewBase();
    ~TableViewBase() override;
    // Drops the refresh, title and page callbacks (the Lua state they belong to is going away).
    void DropScriptCallbacks();

    // --- titles ---
    void InitTilteView(float intval);
    void setTitlePosition(int index, int cells);
    void SetTitleFunc(OnRefreshCell updateFunc) { m_updateTitleFunc = std::move(updateFunc); }
    const std::vector<float>& GetTitlePosition() const { return m_titlePosition; }
    const CellMap& GetTitles() const { return m_titles; }
    const CellMap& GetCells() const { return m_cells; }

    // --- the list ---
    void InitTableView(int allcount, OnRefreshCell updateFunc, float intval, int targetPage,
                       OnRefreshCell pageChangeFunc);
    void UpdateTableView(int count);
    void OnScrollValueChanged(const platform::Vector2& offset);
    void CalCellIndex();
    void OnCellCreateAtIndex(int index);
    void MoveNext();
    void RemoveRow(int rowIndex);
    virtual void Clean();

    // --- pager ---
    void InitManager(int pageNum, int targetPage, bool isShowAnim);
    void ChangePage(int pageNum, bool isShowAnim);
    void ChangePageText(int num);
    void SetButtonStatus(bool value);
    int GetPageNum() const { return m_nowPage; }
    void SetDragNum(float num) { m_dragNum = num; }

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;

    // --- read-only state for scripts and tools ---
    int startIndex() const { return m_startIndex; }
    int endIndex() const { return m_endIndex; }
    int totalCellCount() const { return m_totalCellCount; }
    float totalViewSize() const { return m_totalViewSize; }
    float visibleViewSize() const { return m_visibleViewSize; }
    float totalScrollDistance() const { return m_totalScrollDistance; }
    bool isSizeEnough() const { return m_isSizeEnough; }
    int pageCount() const { return m_pageCount; }
    float pageAreaSize() const { return m_pageAreaSize; }
    bool scrollNeedMove() const { return scrollNeedMove_; }
    int titleCount1() const { return m_titleCount1; }
    int titleCount2() const { return m_titleCount2; }
    ViewDirection currentDir() const { return m_currentDir; }
    size_t pooledCellCount() const { return m_reUseCellList.size(); }
    platform::ScrollRect* scrollRect() const;
    // Start of cell `index` along the list axis.
    float CellPosition(int index) const;

  protected:
    // The scroll rect this kind of view works with, on the same object.
    virtual platform::ScrollRect* FindScrollRect() const = 0;
    void Update() override;
    void OnDestroy() override;

    // The content's anchored position along the list axis goes to `target` (vertical lists).
    void MoveContentTo(float target, bool animate);
    float step() const { return m_cellSize + m_cellInterval; }
    float titleStep() const { return m_titleSize + m_cellInterval; }

    platform::RectTransform* m_contentRectTransform() const;
    std::vector<float> m_titlePosition;
    std::vector<int> m_titleCount;
    float m_totalScrollDistance = 0.0f;

  private:
    void LookUpComponents();
    void ConnectScrollEvent();
    void InitFields();
    void UpdateTitleCount();
    void InitView();
    void UpdateCells();
    void ApplyRange();
    void UpdateTitleCells();
    void OnTitleCellCreateAtIndex(int index);
    void Place(platform::SceneObject* cell, float position) const;
    void ComputeTotals();
    void UpdatePageGeometry(int pageNum);
    void PageStep(int direction);
    void StepPageAnimation(float dt);
    float ListNormalizedPosition() const;
    void SetListNormalizedPosition(float value);
    void ShowButton(platform::Button* button, bool shown);

    OnRefreshCell m_updateFunc;
    OnRefreshCell m_updateTitleFunc;
    OnRefreshCell m_pageChangeFunc;
    float m_totalViewSize = 0.0f;
    float m_visibleViewSize = 0.0f;
    float m_cellSize = 0.0f;
    float m_titleSize = 0.0f;
    float m_cellInterval = 0.0f;
    int m_totalCellCount = 0;
    bool m_isSizeEnough = true;
    int m_startIndex = 0;
    int m_endIndex = -1;
    int m_titleCount1 = 0;
    int m_titleCount2 = 0;
    platform::Vector2 m_contentOffset;
    CellMap m_cells;
    CellMap m_titles;
    CellPool m_reUseCellList;
    CellPool m_reUseTitleList;
    ViewDirection m_currentDir = ViewDirection::Horizontal;
    platform::Ref<platform::ScrollRect> m_scrollRect;
    platform::Ref<platform::RectTransform> m_rectTransform;
    platform::Ref<platform::RectTransform> m_contentRect;
    bool buttonPageEnable = true;
    int m_nowPage = 0;
    int m_pageCount = 0;
    float m_pageAreaSize = 0.0f;
    bool scrollNeedMove_ = false;
    float scrollTargetValue = 0.0f;
    float scrollMoveSpeed = 0.0f;
    bool isRegistEvent = false;
    bool scrollEventConnected_ = false;
    int rangeDepth_ = 0;
    bool rangeAgain_ = false;
};

// Registers the members both table views expose under their own class names.
void RegisterTableViewBase();

}  // namespace slg
