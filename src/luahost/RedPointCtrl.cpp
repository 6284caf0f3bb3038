// RedPointCtrl: counts, the walk up the tree and the bound badges.
#include "luahost/RedPointCtrl.h"

#include <algorithm>
#include <string>

#include "luahost/RedPoint.h"
#include "luahost/RedPointMgr.h"
#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Starting the child at 0 makes its first report count in full towards this node.
void RedPointCtrl::AddChild(RedPointCtrl* child) {
    if (child == nullptr || ReportedBy(child) != nullptr) return;
    children.emplace_back(child, 0);
}

// The pointer leads into the children vector, so it must not be kept across an insertion there.
int* RedPointCtrl::ReportedBy(RedPointCtrl* child) {
    for (auto& [node, reported] : children)
        if (node == child) return &reported;
    return nullptr;
}

// While badges are switched off the badge is drawn with 0, though the node keeps its real count.
void RedPointCtrl::RegistNode(RedPoint* rp, bool active) {
    if (rp == nullptr) return;
    uiNode.emplace_back(rp);
    rp->ShowUI(active ? _Count : 0);
}

void RedPointCtrl::OffRegistNode(RedPoint* rp) {
    // References whose badge is gone are cleared out in the same pass.
    std::erase_if(uiNode, [rp](const platform::Ref<RedPoint>& bound) { return !bound || bound.get() == rp; });
}

bool RedPointCtrl::ChangeCount(int c, bool relatively, bool force) {
    const int next = relatively ? _Count + c : c;
    if (next == _Count) return false;
    if (!children.empty()) {
        // A parent's count normally comes from its children, so a direct change needs force.
        if (!force) return false;
        platform::Log::Warning("force ChangeCount:" + std::to_string(_rpeId));
    }
    RedPointMgr::Instance().MarkDirty(this);
    _Count = next;
    // The parent receives the new total, not the difference; ParseData works out the difference
    // from the last report.
    if (parent != nullptr) parent->ParseData(this, next);
    return true;
}

// If a child last reported 2 and now reports 5, a node counting 7 becomes 7 + 5 - 2 = 10, and 10
// is then reported to its own parent. Adding the difference instead of summing the children again
// preserves an amount forced onto the node by ChangeCount.
void RedPointCtrl::ParseData(RedPointCtrl* child, int count) {
    RedPointCtrl* node = this;
    while (node != nullptr) {
        int* reported = node->ReportedBy(child);
        if (reported == nullptr) {
            // The pointer is taken after the insertion, because growing the vector may move its
            // elements.
            node->children.emplace_back(child, 0);
            reported = &node->children.back().second;
        }
        if (*reported == count) return;  // this parent already holds the value: nothing above moves
        const int old = *reported;
        *reported = count;
        node->_Count += count - old;
        RedPointMgr::Instance().MarkDirty(node);
        // This node becomes the reporting child for the next level up.
        child = node;
        count = node->_Count;
        node = node->parent;
    }
}

void RedPointCtrl::UpdateUI() {
    // A badge's drawing may unbind badges: run over the live ones as they were.
    for (RedPoint* badge : Badges()) badge->ShowUI(_Count);
}

std::vector<RedPoint*> RedPointCtrl::Badges() const {
    std::vector<RedPoint*> live;
    for (const auto& bound : uiNode)
        if (RedPoint* badge = bound.get()) live.push_back(badge);
    return live;
}

void RegisterRedPointCtrl() {
    platform::Reflect::Class<RedPointCtrl>("RedPointCtrl")
        .Property("Count", [](const RedPointCtrl& n) { return n.Count(); })
        .Property("_rpeId", [](const RedPointCtrl& n) { return n._rpeId; })
        .Method("ChangeCount", &RedPointCtrl::ChangeCount)
        .Method("UpdateUI", &RedPointCtrl::UpdateUI);
}

}  // namespace slg
