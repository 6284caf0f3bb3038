// DurableFile: POSIX write-temporary / fsync / rename / fsync-folder, and plain whole-file reads.
#include "hotupdate/DurableFile.h"

#include "hotupdate/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace slg {

namespace fs = std::filesystem;

namespace {

// Call this directly after the failing system call, because it reads the global errno and a call
// made in between may overwrite it. Code that has to clean up first saves errno and puts it back.
[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// A single write may take fewer bytes than asked, so the loop moves on by what was taken. With 10
// bytes, a return of 4 leaves data 4 further on and left at 6. Empty input writes nothing and
// succeeds.
void WriteFully(int fd, std::string_view bytes, const std::string& path) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            // A signal came before any byte was taken, so the same range is tried again unchanged.
            if (errno == EINTR) continue;
            ThrowErrno("cannot write", path);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// A bare name such as "version.txt" has an empty parent, and opening an empty path fails, so "."
// stands for the current folder. "/a/b" gives "/a".
std::string FolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The temporary shares the target's folder because rename cannot cross file systems:
// "/u/version.txt" gives "/u/.slgtmp-version.txt". The name depends only on the target, so the
// next write truncates and reuses a leftover one.
std::string TemporaryBeside(const std::string& path) {
    fs::path target(path);
    std::string name = std::string(DurableFile::kTempPrefix) + target.filename().string();
    return (target.parent_path() / name).string();
}

}  // namespace

std::optional<std::string> DurableFile::ReadAll(const std::string& path) {
    if (!IsFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowErrno("cannot open", path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) ThrowErrno("cannot read", path);
    return bytes;
}

std::string DurableFile::StripBom(std::string text) {
    // Drops one mark only, at the very start; text without it comes back unchanged.
    if (text.starts_with(kUtf8Bom)) text.erase(0, kUtf8Bom.size());
    return text;
}

std::optional<std::string> DurableFile::ReadText(const std::string& path) {
    auto bytes = ReadAll(path);
    if (!bytes) return std::nullopt;
    return StripBom(std::move(*bytes));
}

void DurableFile::Write(const std::string& path, std::string_view bytes) {
    ReplaceWith(path, bytes, true);
}

void DurableFile::Replace(const std::string& path, std::string_view bytes) {
    ReplaceWith(path, bytes, false);
}

void DurableFile::Append(const std::string& path, std::string_view bytes) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (fd.get() < 0) ThrowErrno("cannot open", path);
    WriteFully(fd.get(), bytes, path);
    if (!fd.CloseChecked()) ThrowErrno("cannot close", path);
}

void DurableFile::ReplaceWith(const std::string& path, std::string_view bytes, bool flush) {
    const std::string temporary = TemporaryBeside(path);
    {
        FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.get() < 0) ThrowErrno("cannot create", temporary);
        try {
            WriteFully(fd.get(), bytes, temporary);
            // The data has to reach the disk before the rename does. Otherwise a power cut could
            // leave the target's name on an empty or short file.
            if (flush && ::fsync(fd.get()) != 0) ThrowErrno("cannot flush", temporary);
            // Closed with a check while the old target is still in place, so a write error
            // reported only at close stops the rename.
            if (!fd.CloseChecked()) ThrowErrno("cannot close", temporary);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The unlink may change errno, and the exception has to carry the reason the rename
        // failed.
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        ThrowErrno("cannot rename over", path);
    }
    // The rename is a change to the folder, so it survives a power cut only once the folder is
    // flushed too.
    if (flush) SyncFolder(FolderOf(path));
}

void DurableFile::WriteText(const std::string& path, std::string_view text, bool withBom) {
    if (!withBom) {
        Write(path, text);
        return;
    }
    // Mark and text are joined in one buffer so that a single Write replaces the file with both at
    // once.
    std::string bytes;
    bytes.reserve(kUtf8Bom.size() + text.size());
    bytes.append(kUtf8Bom);
    bytes.append(text);
    Write(path, bytes);
}

bool DurableFile::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        // A file already gone is a normal outcome, not an error, and leaves no folder change to
        // flush.
        if (errno == ENOENT) return false;
        ThrowErrno("cannot delete", path);
    }
    SyncFolder(FolderOf(path));
    return true;
}

std::optional<long long> DurableFile::Length(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as one. Folders, devices and
    // failed lookups give nullopt.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<long long>(info.st_size);
}

bool DurableFile::IsFile(const std::string& path) {
    return Length(path).has_value();
}

void DurableFile::CreateFolder(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return;
    fs::create_directories(path, ec);
    if (ec) throw std::system_error(ec, "cannot create folder " + path);
    fs::path folder = fs::path(path).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();  // "a/b/" names the folder "a/b"
    SyncFolder(FolderOf(folder.string()));
}

void DurableFile::SyncFolder(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) ThrowErrno("cannot open folder", path);
    // Some file systems do not support fsync on a folder and answer EINVAL. That is accepted;
    // other errors throw.
    if (::fsync(fd.get()) != 0 && errno != EINVAL) ThrowErrno("cannot flush folder", path);
}

}  // namespace slg
