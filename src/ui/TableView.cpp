// TableView: the standard scroll rect and the title-aware MoveTo.
#include "ui/TableView.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/ui/ScrollRect.h"

namespace slg {

platform::ScrollRect* TableView::FindScrollRect() const {
    return GetComponent<platform::ScrollRect>();
}

void TableView::MoveTo(int id, int MoveStyle) {
    // Content shorter than the window has nowhere to scroll, so the call is dropped.
    if (totalViewSize() < visibleViewSize()) return;
    float target = step() * static_cast<float>(id);
    if (currentDir() == ViewDirection::Vertical) {
        // m_titleCount[j] is the first cell of section j, so a match on id aims at the title above
        // that cell.
        for (size_t j = 0; j < m_titleCount.size(); ++j)
            if (m_titleCount[j] == id) {
                target = m_titlePosition[j];
                break;
            }
    }
    // The cap stops a late item from pulling the content's end above the window's end.
    MoveContentTo(std::min(target, m_totalScrollDistance), MoveStyle == 0);
}

void RegisterTableView() {
    platform::Reflect::Class<TableView>("TableView")
        .Base<TableViewBase>()
        .Method("MoveTo", &TableView::MoveTo);
}

}  // namespace slg
