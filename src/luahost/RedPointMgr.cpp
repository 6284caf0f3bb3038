// RedPointMgr: building the tree, setting counts and the once-a-frame flush.
#include "luahost/RedPointMgr.h"

#include <stdexcept>
#include <string>

#include "luahost/RedPoint.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SharedPtrTraits.h"
#include "platform/reflect/Value.h"

namespace slg {

namespace {

// Drops the lowest byte of the id, so each byte is one level: 65794 (0x10102) has parent 257
// (0x101), then 1, then 0, the root. The unsigned cast makes the shift bring in zeros, so an id
// with bit 31 set still gets a non-negative parent.
std::int64_t ParentId(std::int64_t id) {
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(id) >> 8);
}

// A script's table of id -> count: sparse integer keys arrive as a map keyed by their decimal text, a
// sequence as a list of the counts of ids 1, 2, ...
std::map<std::int32_t, int> IdCounts(const platform::Value& datas) {
    // A value that is neither list nor map leaves this empty, and the update then changes nothing.
    std::map<std::int32_t, int> counts;
    if (datas.isList()) {
        const auto& list = datas.AsList();
        // List positions start at 0 but ids at 1: the counts 3, 0, 5 go to ids 1, 2 and 3.
        for (size_t i = 0; i < list.size(); ++i)
            counts[static_cast<std::int32_t>(i + 1)] = static_cast<int>(list[i].AsInt());
    } else if (datas.isMap()) {
        for (const auto& [key, count] : datas.AsMap()) {
            size_t used = 0;
            const long long id = std::stoll(key, &used);
            // stoll stops at the first character that is not part of the number, so "12x" would
            // pass as 12 without this check. A key with no leading number makes stoll itself
            // throw.
            if (used != key.size())
                throw std::invalid_argument("red point ids are integers, not \"" + key + "\"");
            counts[static_cast<std::int32_t>(id)] = static_cast<int>(count.AsInt());
        }
    }
    return counts;
}

}  // namespace

RedPointMgr& RedPointMgr::Instance() {
    return platform::Singleton<RedPointMgr>::Instance();
}

// The new tree is built completely in a local map before the manager is touched, so a repeated id
// or a missing root throws with the current tree still in place. The new nodes start at count 0;
// old counts are not carried over, but bound badges are.
void RedPointMgr::InitRedPointMgr(const std::vector<std::int64_t>& listRedPoint) {
    std::map<std::int64_t, std::shared_ptr<RedPointCtrl>> nodes;
    for (const std::int64_t id : listRedPoint) {
        // Negative ids get no node, so a badge left at the default rpe of -1 stays unbound.
        if (id < 0) continue;
        if (!nodes.emplace(id, std::make_shared<RedPointCtrl>(id)).second)
            throw std::invalid_argument("InitRedPointMgr: the red point id " + std::to_string(id) +
                                        " is repeated");
    }
    auto rootNode = nodes.find(0);
    if (rootNode == nodes.end())
        throw std::invalid_argument("InitRedPointMgr: the red point id 0 (the root) is missing");
    // Every node but the root hangs somewhere, whatever the top bit of its low 32 bits says.
    for (auto& [id, node] : nodes) {
        if (id == 0) continue;
        auto parent = nodes.find(ParentId(id));
        // Only the direct parent is looked up. If 65794 is listed without 257, it hangs under the
        // root even when 1 is listed.
        RedPointCtrl* p = parent != nodes.end() ? parent->second.get() : rootNode->second.get();
        node->SetParent(p);
        p->AddChild(node.get());
    }

    RedPointMgr& self = Instance();
    // Badges must be collected before the old map is replaced, since the bindings live in its
    // nodes.
    std::vector<RedPoint*> bound;
    for (const auto& [id, node] : self.dicRedPoints)
        for (RedPoint* badge : node->Badges()) bound.push_back(badge);
    // Moving the map leaves the nodes where they are on the heap, so the raw parent and child
    // pointers set above stay valid.
    self.dicRedPoints = std::move(nodes);
    self.root = self.dicRedPoints.at(0);
    // The marks belong to nodes of the replaced tree.
    self.dicDirtyRedPoints.clear();
    // Each badge is bound again by its own rpe and redrawn; one whose id is not in the new tree
    // ends up unbound.
    for (RedPoint* badge : bound)
        if (RedPointCtrl* node = self.Find(badge->rpe)) node->RegistNode(badge, self._UIActive);
}

RedPointCtrl* RedPointMgr::GetRoot() {
    return Instance().root.get();
}

// Null for an unknown id, which the callers here treat as nothing to do.
RedPointCtrl* RedPointMgr::Find(std::int64_t rpe) const {
    auto it = dicRedPoints.find(rpe);
    return it == dicRedPoints.end() ? nullptr : it->second.get();
}

// Marks are keyed by id, so a node changed several times between flushes is drawn once. The stored
// shared pointer keeps the node alive until then.
void RedPointMgr::MarkDirty(RedPointCtrl* node) {
    if (node == nullptr) return;
    auto it = dicRedPoints.find(node->_rpeId);
    // Only nodes of the current tree are flushed.
    if (it != dicRedPoints.end() && it->second.get() == node) dicDirtyRedPoints[node->_rpeId] = it->second;
}

void RedPointMgr::ActiveUI(bool enable) {
    // The flag has to be set before the flush, which returns early while badges are off. Switching
    // on draws the changes gathered meanwhile; switching off redraws nothing.
    Instance()._UIActive = enable;
    if (enable) UpdateAllRedPoint();
}

void RedPointMgr::RegistUiNode(std::int64_t rpe, RedPoint* rp) {
    if (RedPointCtrl* node = Instance().Find(rpe)) node->RegistNode(rp, Instance()._UIActive);
}

void RedPointMgr::OffRegistUiNode(std::int64_t rpe, RedPoint* rp) {
    if (RedPointCtrl* node = Instance().Find(rpe)) node->OffRegistNode(rp);
}

void RedPointMgr::Change(std::int64_t rpe, int count, bool relatively) {
    // Force is set, so a node with children can also be changed here, at the price of a warning in
    // the log.
    if (RedPointCtrl* node = Instance().Find(rpe)) node->ChangeCount(count, relatively, true);
}

void RedPointMgr::UpdateRedPointData(std::int64_t rpe, int count) {
    Change(rpe, count, false);
}

void RedPointMgr::UpdateRedPointDataRelatively(std::int64_t rpe, int count) {
    Change(rpe, count, true);
}

void RedPointMgr::UpdateRedPointDataArray(const std::map<std::int32_t, int>& datas) {
    // Ids run in ascending order, and a parent's id is smaller than its children's, so the parent
    // is set first and the children's changes are added on top. From zero counts, 1 -> 5 and 257
    // -> 2 leave node 1 at 7.
    for (const auto& [rpe, count] : datas) Change(rpe, count, false);
}

void RedPointMgr::UpdateRedPointDataArrayRelatively(const std::map<std::int32_t, int>& datas) {
    for (const auto& [rpe, count] : datas) Change(rpe, count, true);
}

// Draws at once without clearing the node's mark, so a marked node is drawn again by the next
// flush.
void RedPointMgr::UpdateRedPointNode(std::int64_t rpe) {
    RedPointMgr& self = Instance();
    if (!self._UIActive) return;
    if (RedPointCtrl* node = self.Find(rpe)) node->UpdateUI();
}

void RedPointMgr::SetDirtyRedPoint(std::int64_t rpe) {
    RedPointMgr& self = Instance();
    // Requests a redraw without changing the count; MarkDirty ignores the null of an unknown id.
    self.MarkDirty(self.Find(rpe));
}

void RedPointMgr::UpdateAllRedPoint() {
    RedPointMgr& self = Instance();
    // While badges are off the marks are kept, ready for ActiveUI to flush.
    if (!self._UIActive || self.dicDirtyRedPoints.empty()) return;
    // A badge's Lua drawing may change counts again: those changes wait for the next flush instead of
    // changing the set being walked.
    std::map<std::int64_t, std::shared_ptr<RedPointCtrl>> dirty;
    // The local map also shares ownership of the nodes, so they outlive the walk even if a script
    // rebuilds the tree during it.
    dirty.swap(self.dicDirtyRedPoints);
    for (const auto& [id, node] : dirty) node->UpdateUI();
}

int RedPointMgr::GetRedPointData(std::int64_t rpeid) {
    const RedPointCtrl* node = Instance().Find(rpeid);
    // An unknown id reads as 0, the same as a node with nothing to show.
    return node != nullptr ? node->Count() : 0;
}

void RedPointMgr::ResetForTests() {
    platform::Singleton<RedPointMgr>::Reset();
}

void RegisterRedPointMgr() {
    using Mgr = RedPointMgr;
    // GetRoot is bound through a lambda that returns the shared pointer, so the caller shares
    // ownership of the root, unlike with the raw pointer of the native method. The two array
    // methods pass through IdCounts, which turns the script's table into the id map they take.
    platform::Reflect::Class<RedPointMgr>("RedPointMgr")
        .StaticMethod("InitRedPointMgr", &Mgr::InitRedPointMgr)
        .StaticMethod("GetRoot", [] { return RedPointMgr::Instance().root; })
        .StaticMethod("ActiveUI", &Mgr::ActiveUI)
        .StaticMethod("RegistUiNode", &Mgr::RegistUiNode)
        .StaticMethod("OffRegistUiNode", &Mgr::OffRegistUiNode)
        .StaticMethod("UpdateRedPointData", &Mgr::UpdateRedPointData)
        .StaticMethod("UpdateRedPointDataRelatively", &Mgr::UpdateRedPointDataRelatively)
        .StaticMethod("UpdateRedPointDataArray",
                      [](const platform::Value& datas) { Mgr::UpdateRedPointDataArray(IdCounts(datas)); })
        .StaticMethod(
            "UpdateRedPointDataArrayRelatively",
            [](const platform::Value& datas) { Mgr::UpdateRedPointDataArrayRelatively(IdCounts(datas)); })
        .StaticMethod("UpdateRedPointNode", &Mgr::UpdateRedPointNode)
        .StaticMethod("SetDirtyRedPoint", &Mgr::SetDirtyRedPoint)
        .StaticMethod("UpdateAllRedPoint", &Mgr::UpdateAllRedPoint)
        .StaticMethod("GetRedPointData", &Mgr::GetRedPointData)
        .StaticProperty("_UIActive", [] { return RedPointMgr::Instance()._UIActive; });
}

}  // namespace slg
