// TableViewX: the recycling table view on ScrollRectX (linear glide). MoveTo always tweens and does
// not look at titles; Clean needs the content rect.
#pragma once

#include "ui/TableViewBase.h"

namespace slg {

class TableViewX : public TableViewBase {
  public:
    void MoveTo(int id);
    // Throws std::logic_error without a content rect.
    void Clean() override;

  protected:
    platform::ScrollRect* FindScrollRect() const override;
};

void RegisterTableViewX();

}  // namespace slg
