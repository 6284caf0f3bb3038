// FileSizeLimit: a full disk for the files this process writes, by the kernel's per-process file size
// limit (RLIMIT_FSIZE): while it is in force, a write that would take a regular file past the limit
// fails with EFBIG (SIGXFSZ is ignored), exactly where a full disk fails it. Restores the old limit.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace slg::testing {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Sets the limit of the whole process now; any thread may call it.
    static void Apply(rlim_t bytes);

  private:
    rlimit previous_{};
    struct sigaction previousAction_ {};
};

}  // namespace slg::testing
