// TableViewX: ScrollRectX, the plain MoveTo and the strict Clean.
#include "ui/TableViewX.h"

#include <algorithm>
#include <stdexcept>

#include "platform/reflect/Reflect.h"
#include "ui/ScrollRectX.h"

namespace slg {

// Supplies the base table view with the ScrollRectX found on the same object, and adds an index
// jump and a guarded Clean.
platform::ScrollRect* TableViewX::FindScrollRect() const {
    return GetComponent<ScrollRectX>();
}

void TableViewX::MoveTo(int id) {
    if (totalViewSize() < visibleViewSize()) return;
    // The offset is capped at the scroll distance: with a step of 100 and a distance of 450, id 7
    // goes to 450, not 700.
    MoveContentTo(std::min(step() * static_cast<float>(id), m_totalScrollDistance), true);
}

void TableViewX::Clean() {
    if (!m_contentRectTransform()) throw std::logic_error("TableViewX.Clean: the view has no content rect");
    TableViewBase::Clean();
}

void RegisterTableViewX() {
    platform::Reflect::Class<TableViewX>("TableViewX")
        .Base<TableViewBase>()
        .Method("MoveTo", &TableViewX::MoveTo);
}

}  // namespace slg
