// TestClassRegistration: classes a test file defines for itself (components with a field or two,
// script-visible counters) register from that file; the test main runs them once, after the product's
// own registration list, so a test class may derive from any registered class.
//
//   const slg::test::TestClassRegistration registerWaker([] { Reflect::Class<Waker>("Waker")...; });
#pragma once

namespace slg::test {

class TestClassRegistration {
  public:
    explicit TestClassRegistration(void (*registration)());
    // Runs every registration made so far, each once.
    static void RunAll();
};

}  // namespace slg::test
