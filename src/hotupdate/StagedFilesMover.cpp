// StagedFilesMover: ordered, flushed renames between the update folders.
#include "hotupdate/StagedFilesMover.h"

#include "hotupdate/DurableFile.h"
#include "hotupdate/UpdateFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace slg {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// Closes the descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool IsTemporary(const std::string& name) {
    return name.starts_with(DurableFile::kTempPrefix);
}

// Apply rank: bundles, then the manifest, then the version; the progress list is no part of an
// installed version and moves with the bundles when it is there at all.
int ApplyRank(const std::string& name) {
    if (name == UpdateFolders::Md5ListFile) return 1;
    if (name == UpdateFolders::VersionFile) return 2;
    return 0;
}

std::vector<std::string> FileNamesIn(const std::string& folderPath) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(folderPath, ec)) return names;
    for (const auto& entry : fs::directory_iterator(folderPath, ec)) {
        if (fs::is_directory(entry.symlink_status())) continue;
        names.push_back(entry.path().filename().string());
    }
    if (ec) throw std::system_error(ec, "cannot list " + folderPath);
    std::sort(names.begin(), names.end());
    return names;
}

std::string Join(const std::string& folderPath, const std::string& name) {
    return folderPath + name;
}

}  // namespace

std::vector<std::string> StagedFilesMover::ApplyOrder(std::string_view folder) {
    std::vector<std::string> names;
    for (auto& name : FileNamesIn(UpdateFolders::FolderPath(folder))) {
        if (!IsTemporary(name)) names.push_back(std::move(name));
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return ApplyRank(a) < ApplyRank(b); });
    return names;
}

bool StagedFilesMover::HasStartedApply(std::string_view stagingFolder) {
    if (!UpdateFolders::IsStagingFolder(stagingFolder)) return false;
    return DurableFile::IsFile(UpdateFolders::FilePath(stagingFolder, UpdateFolders::VersionFile)) &&
           !DurableFile::IsFile(UpdateFolders::FilePath(stagingFolder, UpdateFolders::DownloadListFile));
}

void StagedFilesMover::MoveIntoUpdate(std::string_view stagingFolder) {
    if (!UpdateFolders::IsStagingFolder(stagingFolder)) {
        throw std::invalid_argument("not a staging folder: \"" + std::string(stagingFolder) + "\"");
    }
    const std::string from = UpdateFolders::FolderPath(stagingFolder);
    const std::string to = UpdateFolders::FolderPath(UpdateFolders::Update);
    DurableFile::CreateFolder(to);
    RemoveTemporaries(from);
    int rankDone = 0;
    for (const std::string& name : ApplyOrder(stagingFolder)) {
        // A barrier before the manifest and before the version: every earlier rename is on disk first.
        if (ApplyRank(name) > rankDone) {
            DurableFile::SyncFolder(to);
            DurableFile::SyncFolder(from);
            rankDone = ApplyRank(name);
        }
        MoveFile(Join(from, name), Join(to, name));
    }
    DurableFile::SyncFolder(to);
    DurableFile::SyncFolder(from);
}

void StagedFilesMover::MoveIntoStaging(std::string_view fromFolder, std::string_view toFolder) {
    if (!UpdateFolders::IsStagingFolder(fromFolder) || !UpdateFolders::IsStagingFolder(toFolder) ||
        fromFolder == toFolder) {
        throw std::invalid_argument("not two staging folders: \"" + std::string(fromFolder) + "\", \"" +
                                    std::string(toFolder) + "\"");
    }
    const std::string from = UpdateFolders::FolderPath(fromFolder);
    const std::string to = UpdateFolders::FolderPath(toFolder);
    DurableFile::CreateFolder(to);
    // The target's own description goes first, its version before its progress list, so the target
    // never shows a version without a progress list.
    for (std::string_view own :
         {UpdateFolders::VersionFile, UpdateFolders::Md5ListFile, UpdateFolders::DownloadListFile}) {
        DurableFile::Remove(Join(to, std::string(own)));
    }
    RemoveTemporaries(from);

    std::vector<std::string> names = FileNamesIn(from);
    std::erase_if(names, IsTemporary);
    auto isVersion = [](const std::string& name) { return name == UpdateFolders::VersionFile; };
    const bool hasVersion = std::any_of(names.begin(), names.end(), isVersion);
    std::erase_if(names, isVersion);
    // The progress list after the bundles and the manifest, so it never lists a bundle still on its way.
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return name != UpdateFolders::DownloadListFile; });
    for (const std::string& name : names) MoveFile(Join(from, name), Join(to, name));
    if (!hasVersion) {
        DurableFile::SyncFolder(to);
        DurableFile::SyncFolder(from);
        return;
    }
    const std::string listPath = Join(to, std::string(UpdateFolders::DownloadListFile));
    if (!DurableFile::IsFile(listPath)) {
        // A background download always keeps its progress list; should one be missing, an empty list
        // of the staged version stands in, so the arriving version is never read as a started apply.
        std::string version =
            DurableFile::ReadText(Join(from, std::string(UpdateFolders::VersionFile))).value_or("");
        DurableFile::Write(listPath, version + "\r\n");
    }
    DurableFile::SyncFolder(to);
    MoveFile(Join(from, std::string(UpdateFolders::VersionFile)),
             Join(to, std::string(UpdateFolders::VersionFile)));
    DurableFile::SyncFolder(to);
    DurableFile::SyncFolder(from);
}

void StagedFilesMover::MoveFile(const std::string& from, const std::string& to) {
    // Every file reaches a staging folder flushed (a bundle when it is verified, the version and the
    // manifest through DurableFile::Write), so a rename is all a move needs; the folder flushes at the
    // group barriers put the renames on disk in order.
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    if (errno != EXDEV) ThrowErrno("cannot move " + from + " to", to);
    CopyThenRename(from, to);
}

void StagedFilesMover::CopyThenRename(const std::string& from, const std::string& to) {
    // Only when the two folders sit on different file systems: stream a copy into a temporary beside
    // the target, flush it, rename it over the target, then drop the source.
    fs::path target(to);
    const std::string temporary =
        (target.parent_path() / (std::string(DurableFile::kTempPrefix) + target.filename().string()))
            .string();
    {
        Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
        if (in.get() < 0) ThrowErrno("cannot open", from);
        Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (out.get() < 0) ThrowErrno("cannot create", temporary);
        char buffer[64 * 1024];
        while (true) {
            ssize_t got = ::read(in.get(), buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                ::unlink(temporary.c_str());
                ThrowErrno("cannot read", from);
            }
            if (got == 0) break;
            for (ssize_t done = 0; done < got;) {
                ssize_t put = ::write(out.get(), buffer + done, static_cast<size_t>(got - done));
                if (put < 0) {
                    if (errno == EINTR) continue;
                    ::unlink(temporary.c_str());
                    ThrowErrno("cannot write", temporary);
                }
                done += put;
            }
        }
        if (::fsync(out.get()) != 0 || !out.Close()) {
            ::unlink(temporary.c_str());
            ThrowErrno("cannot flush", temporary);
        }
    }
    if (::rename(temporary.c_str(), to.c_str()) != 0) {
        ::unlink(temporary.c_str());
        ThrowErrno("cannot rename over", to);
    }
    DurableFile::SyncFolder(target.parent_path().string());
    DurableFile::Remove(from);
}

void StagedFilesMover::RemoveTemporaries(const std::string& folderPath) {
    for (const std::string& name : FileNamesIn(folderPath)) {
        if (IsTemporary(name)) DurableFile::Remove(Join(folderPath, name));
    }
}

}  // namespace slg
