// ListView: the recycling list for items of different lengths, on the standard scroll rect. Like the
// table view it keeps only the cells near the window alive and pools the rest, but every item has its
// own length, which the script sets after filling a cell (UpdateCellSize, also from inside the refresh
// callback). It can fill from the end and delete a cell with or without the data behind it.
//
// Item lengths live in two prefix-sum trees, so placing a cell, finding the items at a distance and
// changing one length all cost O(log n) instead of a sum over every item before it.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "ui/CellPool.h"
#include "ui/FenwickTree.h"

namespace slg::platform {
class RectTransform;
class ScrollRect;
}  // namespace slg::platform

namespace slg {

class ListView : public platform::MonoBehaviour {
  public:
    enum class ViewDirection { Horizontal = 0, Vertical = 1 };
    using OnRefreshCell = std::function<void(platform::SceneObject*, int)>;
    using CellMap = std::map<int, platform::Ref<platform::SceneObject>>;

    platform::Ref<platform::SceneObject> m_cell;

    ListView();
    ~ListView() override;
    // Drops the refresh callback (the Lua state it belongs to is going away).
    void DropScriptCallbacks() { m_updateFunc = nullptr; }

    void InitTableView(int count, OnRefreshCell updateFunc, int loadType, int viewloadType, float intval,
                       int loadStartIndex);
    void UpdateTableView(int count);
    void UpdateCellSize(int index, float size);
    void DeleteCell(platform::SceneObject* deleteObj, bool deleteData);
    void AddCells(int addCount);
    void OnScrollValueChanged(const platform::Vector2& offset);
    void CalCellIndex();
    void OnCellCreateAtIndex(int index);
    void MoveToEnd();
    void MoveToIndex(int index);
    bool IsTop() const { return m_startIndex == 0; }
    bool IsBottom() const { return m_endIndex == m_totalCellCount; }
    int GetTotalCellCount() const { return m_totalCellCount; }
    // Room taken by the items before `cellIndex` (each item of length > 0 with one interval).
    float GetTotalSize(int cellIndex) const;
    // From item `index`, the index one past the item that covers `size` (items and the intervals
    // between them, zero-length items included).
    int GetCountAtIndex(float size, int index) const;
    const CellMap& GetCells() const { return m_cells; }
    void Clean();

    int startIndex() const { return m_startIndex; }
    int endIndex() const { return m_endIndex; }
    float totalViewSize() const { return m_totalViewSize; }
    float cellSize(int index) const;
    size_t pooledCellCount() const { return m_reUseCellList.size(); }

  protected:
    void OnDestroy() override;

  private:
    void ConnectScrollEvent();
    void ResizeLengths(int count);
    void RebuildTrees();
    void SetLength(int index, float length);
    void PlaceContent();
    void ResizeContent();
    void ComputeRange();
    void Relayout(bool moveLiveCells);
    void Place(platform::SceneObject* cell, int index) const;
    int axis() const { return m_currentDir == ViewDirection::Vertical ? 1 : 0; }

    OnRefreshCell m_updateFunc;
    float m_totalViewSize = 0.0f;
    float m_visibleViewSize = 0.0f;
    float m_cellInterval = 0.0f;
    float m_totalScrollDistance = 0.0f;
    int m_totalCellCount = 0;
    bool m_isSizeEnough = true;
    int m_startIndex = 0;
    int m_endIndex = 0;
    platform::Vector2 m_contentOffset;
    CellMap m_cells;
    CellPool m_reUseCellList;
    ViewDirection m_currentDir = ViewDirection::Horizontal;
    platform::Ref<platform::ScrollRect> m_scrollRect;
    platform::Ref<platform::RectTransform> m_rectTransform;
    platform::Ref<platform::RectTransform> m_contentRectTransform;
    float m_cellDefaultSize = 1.0f;
    // Item lengths (the size map, filled with the default length) and their two prefix sums: the room
    // each item takes (length + interval, or nothing at length 0) and the distance walked past it
    // (length + interval, zero lengths included).
    std::vector<float> m_cellSizeMap;
    FenwickTree room_;
    FenwickTree walk_;
    int m_loadCellType = 0;
    int m_loadViewType = 0;
    bool scrollEventConnected_ = false;
};

void RegisterListView();

}  // namespace slg
