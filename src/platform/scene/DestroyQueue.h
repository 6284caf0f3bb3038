// DestroyQueue: destruction asked for with Object::Destroy, carried out at the end of the frame (or once
// its delay in scaled time has passed). The engine flushes it after the frame's other work.
#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace slg::platform {

class DestroyQueue {
public:
    static void Enqueue(Object* object, double dueTime);
    // Destroys every queued object that is due at `now`, including ones queued while flushing.
    static void Flush(double now);
    static size_t Pending();
    static void Clear();

private:
    struct Entry {
        Ref<Object> object;
        double dueTime;
    };
    static std::vector<Entry>& Entries();
};

}  // namespace slg::platform
