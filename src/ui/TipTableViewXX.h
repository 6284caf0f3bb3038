// TipTableViewXX: the table-view tip window: 300 items in rows of three, a tap selects an item and
// deletes its row with the table view's animated removal, and buttons add or remove items at the end.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "ui/ItemInfo.h"
#include "ui/TableView.h"

namespace google::protobuf {
class Message;
}

namespace slg {

class TipTableViewXX : public platform::MonoBehaviour {
  public:
    platform::Ref<TableView> tv;
    std::vector<ItemInfo> tabViewItemData;
    platform::Ref<platform::ScrollRect> sr;
    float fScrollTo = 0.0f;
    platform::Ref<platform::Button> addButton;
    platform::Ref<platform::Button> deleteButton;
    platform::Ref<platform::Button> closeButton;

    // Shared by the window and its cells.
    static inline int iSelectValue = 0;
    static inline int iSelectRow = 0;
    static inline int iAdd = 0;

    void OnAdd();
    void OnDelete();
    void OnClose();
    int rowCount() const { return (static_cast<int>(tabViewItemData.size()) + 2) / 3; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void FillRow(platform::SceneObject* cell, int index);
    void FillTitle(platform::SceneObject* title, int index);
    void OnDeleteRow(const google::protobuf::Message* content, const std::string* txt);
    void RefreshLiveRows();
};

void RegisterTipTableViewXX();

}  // namespace slg
