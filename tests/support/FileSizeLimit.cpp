// FileSizeLimit: RLIMIT_FSIZE set and restored around a test.
#include "FileSizeLimit.h"

#include <cerrno>
#include <system_error>

namespace slg::testing {

// Saves the old limit and signal action for the destructor. SIGXFSZ is ignored before the limit
// drops, since by default that signal would end the process.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0)
        throw std::system_error(errno, std::generic_category(), "getrlimit");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previousAction_);
    Apply(bytes);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::sigaction(SIGXFSZ, &previousAction_, nullptr);
}

void FileSizeLimit::Apply(rlim_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; keeping the hard one lets a later call or the destructor raise
    // it again.
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::system_error(errno, std::generic_category(), "setrlimit");
}

}  // namespace slg::testing
