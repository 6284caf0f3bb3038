// FileDescriptor: owns one POSIX file descriptor and closes it on every way out of its scope.
#pragma once

namespace slg {

class FileDescriptor {
  public:
    // Takes ownership of fd; a negative fd is "none" (what a failed ::open returns).
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    int get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Closes the descriptor held (if any) and takes fd instead.
    void Reset(int fd = -1);
    // Closes now and reports a failed close (some file systems report write errors only here).
    // Holds none afterwards, whatever the outcome; closing none reports failure.
    bool CloseChecked();

  private:
    int fd_;
};

}  // namespace slg
