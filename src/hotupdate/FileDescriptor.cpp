// FileDescriptor: owns one POSIX file descriptor.
#include "hotupdate/FileDescriptor.h"

#include <unistd.h>

#include <utility>

namespace slg {

FileDescriptor::~FileDescriptor() {
    Reset();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // The other object gives up its descriptor before this one takes it, so two owners never close
    // the same number.
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
}

void FileDescriptor::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool FileDescriptor::CloseChecked() {
    // Emptied before the close, so the destructor cannot close a number the system may have handed
    // out again.
    return ::close(std::exchange(fd_, -1)) == 0;
}

}  // namespace slg
