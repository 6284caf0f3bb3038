// TipTableViewXX: the items, their rows, selection and row deletion.
#include "ui/TipTableViewXX.h"

#include <algorithm>

#include "luahost/NoticeMsg.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "ui/TipTableViewXXCell.h"
#include "ui/TipTableViewXXRow.h"
#include "ui/TipTableViewXXTitle.h"

namespace slg {

using namespace platform;

// Keeps a flat list of items and shows it through a table view in rows of three, so row r holds
// items 3r to 3r + 2. Start fills the list and gives the table view callbacks that fill rows and
// titles on request. A tapped cell writes the static selection and emits CMDDeletRow, which
// arrives here and erases the row's items before the view removes the row. The add and delete
// buttons change the list first, then pass the new row count to the view and refill the live rows.
void TipTableViewXX::Start() {
    if (!tv) tv = GetComponentInChildren<TableView>(true);
    if (!tv) return;
    sr = tv->scrollRect() ? tv->scrollRect() : tv->GetComponent<ScrollRect>();
    tabViewItemData.clear();
    for (int n = 500; n < 800; ++n) tabViewItemData.push_back({n, std::to_string(n)});
    // The callbacks below capture this reference rather than a bare this, and test it before use,
    // so a call that finds it empty does nothing.
    Ref<TipTableViewXX> self(this);
    tv->InitTilteView(30);
    tv->SetTitleFunc([self](SceneObject* title, int index) {
        if (self) self->FillTitle(title, index);
    });
    tv->InitTableView(
        rowCount(),
        [self](SceneObject* cell, int index) {
            if (self) self->FillRow(cell, index);
        },
        30, 0, nullptr);
    // Read again because the lookup above may have fallen back to GetComponent; from here on sr is
    // what the view itself reports.
    sr = tv->scrollRect();
    NoticeMsg::On(E_Msg::CMDDeletRow, NoticeMsg::MsgListener::Bind(this, &TipTableViewXX::OnDeleteRow), this);
    if (Button* add = addButton.get())
        add->onClick().AddListener([self] {
            if (self) self->OnAdd();
        });
    if (Button* del = deleteButton.get())
        del->onClick().AddListener([self] {
            if (self) self->OnDelete();
        });
    if (Button* close = closeButton.get())
        close->onClick().AddListener([self] {
            if (self) self->OnClose();
        });
}

void TipTableViewXX::FillRow(SceneObject* cell, int index) {
    auto* row = cell ? cell->GetComponent<TipTableViewXXRow>() : nullptr;
    if (!row) return;
    row->iIndex = index;
    const auto& cells = row->cells();
    for (int i = 0; i < static_cast<int>(cells.size()) && i < 3; ++i) {
        TipTableViewXXCell* item = cells[static_cast<size_t>(i)].get();
        if (!item) continue;
        // With 7 items, row 2 asks for items 6, 7 and 8: only 6 exists, so the other two cells are
        // hidden.
        const int itemIndex = 3 * index + i;
        const bool exists = itemIndex < static_cast<int>(tabViewItemData.size());
        if (exists) item->Show(tabViewItemData[static_cast<size_t>(itemIndex)], index);
        // Works in both directions: a cell hidden for a short row is switched on again once the
        // row object shows a full one.
        if (item->gameObject()->activeSelf() != exists) item->gameObject()->SetActive(exists);
    }
    if (Text* label = row->lab.get()) label->SetText(std::to_string(index));
}

void TipTableViewXX::FillTitle(SceneObject* title, int index) {
    auto* t = title ? title->GetComponent<TipTableViewXXTitle>() : nullptr;
    if (t && t->text) t->text->SetText("标题........ " + std::to_string(index + 1));
}

// Refills the rows that have a cell now. A change to the list need not change the row count (4 and
// 5 items both make 2 rows), so the count alone does not tell which rows are stale.
void TipTableViewXX::RefreshLiveRows() {
    if (!tv) return;
    const TableViewBase::CellMap cells = tv->GetCells();
    for (const auto& [index, cell] : cells)
        if (cell) FillRow(cell.get(), index);
}

// A short last row holds fewer than three items: only those are removed.
void TipTableViewXX::OnDeleteRow(const google::protobuf::Message* /*content*/, const std::string* /*txt*/) {
    const int size = static_cast<int>(tabViewItemData.size());
    const int first = 3 * iSelectRow;
    // iSelectRow is static and outlives the list it was taken from, so a row that does not exist
    // here is ignored.
    if (!tv || first < 0 || first >= size) return;
    // Erasing from the back keeps the lower indices valid. With 7 items and row 2, first is 6 and
    // the loop starts at min(8, 6) = 6, so one item goes.
    for (int k = std::min(first + 2, size - 1); k >= first; --k)
        tabViewItemData.erase(tabViewItemData.begin() + k);
    // Comes after the erasure, so that a row filled from here on reads the shortened list.
    tv->RemoveRow(iSelectRow);
}

void TipTableViewXX::OnAdd() {
    if (!tv) return;
    if (ScrollRect* scroll = sr.get(); scroll && scroll->content())
        fScrollTo = scroll->content()->localPosition().y;
    ++iAdd;
    tabViewItemData.push_back({600 + iAdd, std::to_string(600 + iAdd)});
    tv->UpdateTableView(rowCount());
    RefreshLiveRows();
    // A remainder of 1 means the new item opened a row: item 301 starts row 101, while item 302
    // still fits in it.
    if (tabViewItemData.size() % 3 == 1) tv->MoveNext();
}

void TipTableViewXX::OnDelete() {
    if (!tv || tabViewItemData.empty()) return;
    tabViewItemData.pop_back();
    tv->UpdateTableView(rowCount());
    RefreshLiveRows();
}

void TipTableViewXX::OnClose() {
    // Destroys the parent object, and this window with it as its child; without a parent nothing
    // happens.
    if (Transform* parent = transform()->parent()) Object::Destroy(parent->gameObject());
}

void TipTableViewXX::OnDestroy() {
    // Ends the subscription made in Start, which was registered with this same object as its
    // owner.
    NoticeMsg::Off(this);
    MonoBehaviour::OnDestroy();
}

void RegisterTipTableViewXX() {
    Reflect::Class<TipTableViewXX>("TipTableViewXX")
        .Base<MonoBehaviour>()
        .Field("tv", &TipTableViewXX::tv)
        .Field("sr", &TipTableViewXX::sr, false)
        .Field("fScrollTo", &TipTableViewXX::fScrollTo, false)
        .Field("addButton", &TipTableViewXX::addButton)
        .Field("deleteButton", &TipTableViewXX::deleteButton)
        .Field("closeButton", &TipTableViewXX::closeButton)
        .StaticField("iSelectValue", &TipTableViewXX::iSelectValue)
        .StaticField("iSelectRow", &TipTableViewXX::iSelectRow)
        .StaticField("iAdd", &TipTableViewXX::iAdd)
        .Method("OnAdd", &TipTableViewXX::OnAdd)
        .Method("OnDelete", &TipTableViewXX::OnDelete)
        .Method("OnClose", &TipTableViewXX::OnClose);
}

}  // namespace slg
