// DataFolderLock: an exclusive lock on the persistent data folder for the life of the player. Two
// players on one data folder would download, stage and apply into the same update folders at once
// and leave an install with bundles missing; the second one is refused instead.
#pragma once

#include <string>

namespace slg {

class DataFolderLock {
  public:
    // The lock file inside the data folder; it stays, only the lock on it comes and goes.
    static constexpr const char* kLockFileName = ".slg-player.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock without waiting. False when another process holds it, or when the lock file
    // cannot be opened (error() then says why).
    bool Acquire(const std::string& dataFolder);
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace slg
