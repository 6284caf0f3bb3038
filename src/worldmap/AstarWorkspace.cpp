// AstarWorkspace: growing, restamping, and one workspace per thread.
#include "worldmap/AstarWorkspace.h"

#include <limits>

namespace slg {

void AstarWorkspace::Begin(std::size_t cells) {
    if (nodes.size() < cells) nodes.resize(cells, Node{0, 0, 0, -1});
    heap.clear();
    // Marks advance by two per search (open, closed). Before they wrap, every mark goes back to 0 so an
    // old stamp can never equal a new one.
    if (closedMark >= std::numeric_limits<std::uint32_t>::max() - 2) {
        for (Node& node : nodes) node.mark = 0;
        closedMark = 1;
    }
    openMark = closedMark + 1;
    closedMark = openMark + 1;
}

AstarWorkspace& AstarWorkspace::ForThisThread() {
    thread_local AstarWorkspace workspace;
    return workspace;
}

}  // namespace slg
