// TableView: the recycling table view on the engine's standard scroll rect (exponential glide).
// MoveTo brings an item, or the title whose section starts at it, to the start edge.
#pragma once

#include "ui/TableViewBase.h"

namespace slg {

class TableView : public TableViewBase {
  public:
    // MoveStyle 0 tweens over 0.3 s, anything else jumps.
    void MoveTo(int id, int MoveStyle);

  protected:
    platform::ScrollRect* FindScrollRect() const override;
};

void RegisterTableView();

}  // namespace slg
