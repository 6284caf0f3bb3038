// RedPointMgr: the process's red point tree. Scripts give it every node id once (the parent of a node
// is the node whose id is the node's low 32 bits shifted right by 8; id 0 is the root), set counts as
// the game changes, and the persistent layer flushes the changed nodes' badges once a frame. While
// badges are hidden (ActiveUI(false)) changes only accumulate.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "luahost/RedPointCtrl.h"

namespace slg {

class RedPoint;

class RedPointMgr {
  public:
    static RedPointMgr& Instance();

    std::shared_ptr<RedPointCtrl> root;
    std::map<std::int64_t, std::shared_ptr<RedPointCtrl>> dicRedPoints;
    // Nodes changed since the last flush, by id.
    std::map<std::int64_t, std::shared_ptr<RedPointCtrl>> dicDirtyRedPoints;
    bool _UIActive = true;

    // Builds the tree from every id (negative ids are skipped). Throws std::invalid_argument for a
    // repeated id or a list without 0, and then keeps the tree it had. Changes pending for the old
    // tree are dropped; badges bound to old nodes move to the new node of their id.
    static void InitRedPointMgr(const std::vector<std::int64_t>& listRedPoint);
    static RedPointCtrl* GetRoot();
    static void ActiveUI(bool enable);
    static void RegistUiNode(std::int64_t rpe, RedPoint* rp);
    static void OffRegistUiNode(std::int64_t rpe, RedPoint* rp);
    static void UpdateRedPointData(std::int64_t rpe, int count);
    static void UpdateRedPointDataRelatively(std::int64_t rpe, int count);
    static void UpdateRedPointDataArray(const std::map<std::int32_t, int>& datas);
    static void UpdateRedPointDataArrayRelatively(const std::map<std::int32_t, int>& datas);
    static void UpdateRedPointNode(std::int64_t rpe);
    static void SetDirtyRedPoint(std::int64_t rpe);
    // The flush: every changed node's badges show its count, once, when badges are shown.
    static void UpdateAllRedPoint();
    static int GetRedPointData(std::int64_t rpeid);

    RedPointCtrl* Find(std::int64_t rpe) const;
    void MarkDirty(RedPointCtrl* node);
    static void ResetForTests();

  private:
    static void Change(std::int64_t rpe, int count, bool relatively);
};

}  // namespace slg
