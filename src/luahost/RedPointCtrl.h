// RedPointCtrl: one node of the red point tree. It keeps its own count, the count each child last
// reported, and the badges bound to it. A change walks up only as far as the parents' counts move, so
// a parent set only through its children holds the sum of their counts.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace slg {

class RedPoint;

class RedPointCtrl {
  public:
    explicit RedPointCtrl(std::int64_t rpeId) : _rpeId(rpeId) {}
    RedPointCtrl(const RedPointCtrl&) = delete;
    RedPointCtrl& operator=(const RedPointCtrl&) = delete;

    std::int64_t _rpeId;
    RedPointCtrl* parent = nullptr;
    // Each child and the last count it reported.
    std::vector<std::pair<RedPointCtrl*, int>> children;
    std::vector<platform::Ref<RedPoint>> uiNode;

    int Count() const { return _Count; }

    void SetParent(RedPointCtrl* p) { parent = p; }
    // Adds a child that has reported 0 so far (once).
    void AddChild(RedPointCtrl* child);
    // Binds a badge and shows it at once: the count when badges are shown, else 0.
    void RegistNode(RedPoint* rp, bool active);
    void OffRegistNode(RedPoint* rp);
    // Sets (or adds to, when `relatively`) the count. False when nothing changed, or when the node has
    // children and `force` is not set; a forced change of a parent leaves a warning in the log.
    bool ChangeCount(int c, bool relatively, bool force);
    // Takes a child's new count into this node and on up the tree while the counts move.
    void ParseData(RedPointCtrl* child, int count);
    // Every bound badge shows the count.
    void UpdateUI();
    // The live badges bound to this node.
    std::vector<RedPoint*> Badges() const;

  private:
    int* ReportedBy(RedPointCtrl* child);

    int _Count = 0;
};

}  // namespace slg
