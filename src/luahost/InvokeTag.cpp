// InvokeTag: the queue comparison and the registration for scripts.
#include "luahost/InvokeTag.h"

#include <limits>

#include "platform/reflect/Reflect.h"

namespace slg {

int InvokeTag::Compare(const InvokeTag& a, const InvokeTag& b) {
    // Float arithmetic on purpose: the millisecond difference is added to the scaled delay difference
    // as a float, which is what makes tags less than 1 ms apart equal.
    const float difference = (a.time - b.time) * 1000.0f + static_cast<float>(a.cTime - b.cTime);
    // Truncation of a float outside the int range is undefined; such tags are simply far apart.
    if (difference >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (difference <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

void RegisterInvokeTag() {
    platform::Reflect::Class<InvokeTag>("InvokeTag")
        .Constructor<float, std::string, int64_t>()
        .Field("time", &InvokeTag::time)
        .Field("tag", &InvokeTag::tag)
        .Field("cTime", &InvokeTag::cTime)
        .Method("DueTime", &InvokeTag::DueTime);
}

}  // namespace slg
