// DurableFile: whole-file reads and crash-safe writes for the update folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace slg {

// Every file the updater writes goes through Write: the bytes land in a temporary beside the target,
// are flushed to disk, renamed over the target, and the folder itself is flushed. A crash at any
// instant therefore leaves either the old file or the new one, never a torn mix. Temporaries carry
// the prefix below so a cleaning pass can recognise and drop a leftover one.
class DurableFile {
  public:
    static constexpr std::string_view kTempPrefix = ".slgtmp-";
    static constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

    // The file's bytes; nullopt when there is no regular file at the path. A file that exists but cannot be
    // read throws std::system_error.
    static std::optional<std::string> ReadAll(const std::string& path);

    // ReadAll decoded as UTF-8 text: a leading byte-order mark is dropped.
    static std::optional<std::string> ReadText(const std::string& path);
    static std::string StripBom(std::string text);

    // Replaces the file atomically (see above). Throws std::system_error; the target is then unchanged.
    static void Write(const std::string& path, std::string_view bytes);
    // Replaces the file atomically (the old or the new bytes, never a mix, also after a crash of the
    // process) without waiting for the disk: for files whose loss on a power cut costs only work done
    // again, never a wrong result. Throws std::system_error.
    static void Replace(const std::string& path, std::string_view bytes);
    // Appends the bytes at the end of the file (created when missing) without waiting for the disk. A
    // crash can leave only a torn tail, which readers of such a file must drop. Throws std::system_error.
    static void Append(const std::string& path, std::string_view bytes);
    // Text as UTF-8, with or without a byte-order mark in front.
    static void WriteText(const std::string& path, std::string_view text, bool withBom);

    // Removes a file (not a folder) and flushes its folder. False when there was nothing to remove.
    static bool Remove(const std::string& path);

    // The file's length in bytes, nullopt when it is not a readable regular file.
    static std::optional<long long> Length(const std::string& path);
    static bool IsFile(const std::string& path);

    // Makes the folder (and its parents) when missing and flushes the parent so the folder survives a
    // crash.
    static void CreateFolder(const std::string& path);
    // fsync of a folder, so renames and removals inside it are on disk.
    static void SyncFolder(const std::string& path);

  private:
    static void ReplaceWith(const std::string& path, std::string_view bytes, bool flush);
};

}  // namespace slg
