// TestClassRegistration: the list the test files add to before main runs.
#include "support/TestClassRegistration.h"

#include <vector>

namespace slg::test {

namespace {
std::vector<void (*)()>& Pending() {
    static std::vector<void (*)()> pending;
    return pending;
}
}  // namespace

TestClassRegistration::TestClassRegistration(void (*registration)()) { Pending().push_back(registration); }

void TestClassRegistration::RunAll() {
    std::vector<void (*)()> run = std::move(Pending());
    Pending().clear();
    for (auto registration : run) registration();
}

}  // namespace slg::test
