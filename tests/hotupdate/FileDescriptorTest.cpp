// FileDescriptor: the descriptor is closed exactly once, by whoever owns it last.
#include "hotupdate/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace slg {
namespace {

// Checks FileDescriptor against the kernel's own view of descriptor numbers. Each test notes the
// raw number, lets the wrapper close, move or replace it, and then asks fcntl whether that number
// is still open. A closed number can be handed out again by the next open, so the probe has to
// come before anything else is opened.
bool IsOpenInProcess(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(FileDescriptorTest, ClosesWhenItGoesOutOfScope) {
    int raw = -1;
    {
        FileDescriptor fd(OpenNull());
        // Kept outside the block because the wrapper no longer exists when the number is probed.
        raw = fd.get();
        ASSERT_TRUE(fd.IsOpen());
        EXPECT_TRUE(IsOpenInProcess(raw));
    }
    EXPECT_FALSE(IsOpenInProcess(raw));
}

TEST(FileDescriptorTest, AMoveHandsOverOwnership) {
    FileDescriptor first(OpenNull());
    const int raw = first.get();
    FileDescriptor second(std::move(first));
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_EQ(second.get(), raw);
    // Opened while raw is still held, so the two numbers differ and the checks below can tell the
    // replaced descriptor from the one moved in.
    FileDescriptor third(OpenNull());
    const int replaced = third.get();
    third = std::move(second);
    EXPECT_FALSE(IsOpenInProcess(replaced));
    EXPECT_EQ(third.get(), raw);
    EXPECT_TRUE(IsOpenInProcess(raw));
}

TEST(FileDescriptorTest, ResetClosesTheOldOneAndTakesTheNew) {
    FileDescriptor fd(OpenNull());
    const int old = fd.get();
    // Opened before old is released; otherwise the kernel could reuse the same number and old
    // would still look open after Reset.
    const int fresh = OpenNull();
    fd.Reset(fresh);
    EXPECT_FALSE(IsOpenInProcess(old));
    EXPECT_EQ(fd.get(), fresh);
    fd.Reset();
    EXPECT_FALSE(fd.IsOpen());
    EXPECT_FALSE(IsOpenInProcess(fresh));
}

TEST(FileDescriptorTest, CloseCheckedReportsTheOutcomeAndLeavesNone) {
    FileDescriptor fd(OpenNull());
    const int raw = fd.get();
    EXPECT_TRUE(fd.CloseChecked());
    EXPECT_FALSE(fd.IsOpen());
    EXPECT_FALSE(IsOpenInProcess(raw));
    EXPECT_FALSE(fd.CloseChecked());  // nothing left to close
    // A failed open returns -1, which the wrapper must hold as no descriptor.
    FileDescriptor failed(::open("/no/such/folder/file", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(failed.IsOpen());
}

}  // namespace
}  // namespace slg
