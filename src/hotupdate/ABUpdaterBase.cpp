// ABUpdaterBase: reading, writing, comparing and cleaning the update files.
#include "hotupdate/ABUpdaterBase.h"
#include "platform/base/TextUtil.h"

#include "hotupdate/DurableFile.h"
#include "hotupdate/InstalledFiles.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

namespace slg {

namespace fs = std::filesystem;
using platform::Application;
using platform::Log;
using platform::RuntimePlatform;

namespace {

// A manifest size: a 32-bit decimal with an optional sign and white space around it.
int32_t ParseManifestSize(std::string_view field) {
    std::string_view digits = platform::Trim(field);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
        throw std::out_of_range("manifest size out of range: \"" + std::string(field) + "\"");
    }
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        throw std::invalid_argument("manifest size is not a decimal integer: \"" + std::string(field) + "\"");
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------- installed and packaged files

std::string ABUpdaterBase::GetFileInfo(const std::string& fileName, const std::string& defauleValue) {
    return InstalledFiles::Read(fileName, defauleValue);
}

std::string ABUpdaterBase::GetFileInfoStream(const std::string& fileName, const std::string& defauleValue) {
    return InstalledFiles::Packaged(fileName, defauleValue);
}

std::string ABUpdaterBase::GetCurrentVersion() {
    return InstalledFiles::CurrentVersion();
}

// ---------------------------------------------------------------- versions

int64_t ABUpdaterBase::VerionNumber(const std::optional<std::string>& v) {
    if (!v) return 0;
    std::string text = *v;
    std::erase(text, '_');
    auto parts = platform::Split(text, '.');
    if (parts.size() != 4) {
        Log::Error("Hotupdate Version Number error " + std::to_string(parts.size()) + "##" + *v);
        return 0;
    }
    std::string joined;
    for (std::string_view part : parts) {
        if (part.size() < 2) joined.append(2 - part.size(), '0');
        joined.append(part);
    }
    std::string_view digits = platform::Trim(joined);
    int64_t number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec == std::errc::result_out_of_range) {
        throw std::out_of_range("version number out of range: \"" + *v + "\"");
    }
    // from_chars also takes a '-'; a version is digits only.
    if (digits.empty() || digits.front() == '-' || ec != std::errc() ||
        end != digits.data() + digits.size()) {
        throw std::invalid_argument("version is not made of digits: \"" + *v + "\"");
    }
    return number;
}

bool ABUpdaterBase::isNewVersion(const std::optional<std::string>& oldV,
                                 const std::optional<std::string>& newV) {
    return VerionNumber(oldV) < VerionNumber(newV);
}

// ---------------------------------------------------------------- manifests

void ABUpdaterBase::LoadMd5List(ManifestMap& map, std::string_view text) {
    for (std::string_view line : platform::Split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        auto fields = platform::Split(line, '=');
        if (fields.size() != 3) continue;
        if (!UpdateFolders::IsPlainFileName(fields[0])) {
            Log::Warning("Hotupdate skipped manifest entry whose name is not a plain file name: " +
                         Printable(fields[0]));
            continue;
        }
        if (UpdateFolders::IsUpdaterFileName(fields[0])) {
            Log::Warning("Hotupdate skipped manifest entry named like the updater's own file: " +
                         Printable(fields[0]));
            continue;
        }
        const int32_t size = ParseManifestSize(fields[2]);
        if (size < 0) {
            Log::Warning("Hotupdate skipped manifest entry with a negative size: " + Printable(line));
            continue;
        }
        map.Set(std::string(fields[0]), FileInfo{std::string(fields[1]), size});
    }
}

void ABUpdaterBase::LoadServerMd5List(const std::string& text) {
    // Each manifest describes a whole set: what an earlier update of this process left in the maps is
    // dropped, or a bundle the server no longer lists would be fetched (and fail) again and again, and
    // a bundle gone from the installed manifest would still count as installed.
    dicLocalList.Clear();
    dicServerList.Clear();
    // A new manifest is a new plan: its first total is the progress bar's denominator.
    PreTotalSize = 0;
    LoadMd5List(dicLocalList, GetFileInfo("md5List.txt", ""));
    LoadMd5List(dicServerList, text);
    LoadDownloadedList();
    if (actDownLoadInfo) {
        dealHotResInfo();
        auto hook = actDownLoadInfo;
        hook();
        return;
    }
    CheckDownLoad();
}

// ---------------------------------------------------------------- the progress list

void ABUpdaterBase::CreateDownloadedList() {
    Log::Info("Hotupdate 创建被下载文件清单");
    EnsureStagingFolder();
    DurableFile::WriteText(DownloadListPath(), strNewVersion + "\r\n", false);
}

void ABUpdaterBase::AppendDownloadedList(const std::string& name) {
    const FileInfo* info = dicServerList.Find(name);
    if (info == nullptr) return;
    if (!UpdateFolders::IsPlainFileName(name)) {
        Log::Warning("Hotupdate not recording a name that is not a plain file name: " + Printable(name));
        return;
    }
    EnsureStagingFolder();
    // Appended, so recording a bundle costs one line however long the list is. A crash mid-line leaves
    // a torn tail that reading drops. Not waited onto the disk: the bundle itself was flushed before it
    // is recorded, and a record lost to a power cut only makes the next start verify that staged bundle
    // again (its range request gets 416), so one flush per bundle is enough.
    DurableFile::Append(DownloadListPath(),
                        name + "=" + info->md5 + "=" + std::to_string(info->size) + "\r\n");
}

std::string ABUpdaterBase::ReadCompleteProgressList(const std::string& path) const {
    std::string text = DurableFile::ReadText(path).value_or("");
    const size_t end = text.rfind("\r\n");
    const size_t complete = end == std::string::npos ? 0 : end + 2;
    if (complete == text.size()) return text;
    Log::Warning("Hotupdate dropping the torn last line of the progress list: " +
                 Printable(text.substr(complete)));
    text.resize(complete);
    // Later appends must start on a line of their own.
    DurableFile::Replace(path, text);
    return text;
}

void ABUpdaterBase::KeepListedBundlesStillStaged() {
    ManifestMap listed;
    std::swap(listed, dicDownLoadedList);
    for (const auto& [name, info] : listed) {
        if (DurableFile::Length(StagedPath(name)) == std::optional<long long>(info.size)) {
            dicDownLoadedList.Set(name, info);
        } else {
            Log::Warning("Hotupdate progress list names " + Printable(name) +
                         " but it is not staged whole; fetching it again");
        }
    }
}

void ABUpdaterBase::LoadDownloadedList() {
    const std::string path = DownloadListPath();
    if (!DurableFile::IsFile(path)) CreateDownloadedList();
    std::string text = ReadCompleteProgressList(path);
    auto pieces = SplitListLines(text);
    Log::Info("Hotupdate LoadDownloadedList  " + text + " // " + std::to_string(pieces.size()));
    if (!pieces.empty()) {
        if (ListedVersionDiffers(pieces.front())) RefreshDownloadList();
    } else {
        // An empty list is replaced by a fresh one (the write replaces it atomically).
        CreateDownloadedList();
    }
    text = ReadCompleteProgressList(path);
    dicDownLoadedList.Clear();
    LoadMd5List(dicDownLoadedList, text);
    KeepListedBundlesStillStaged();
}

bool ABUpdaterBase::ListedVersionDiffers(const std::string& listedVersion) const {
    int64_t offered = VerionNumber(strNewVersion);
    int64_t listed = 0;
    try {
        listed = VerionNumber(listedVersion);
    } catch (const std::exception& error) {
        // A first line that is no version cannot match the offered one; rebuilding keeps the still
        // valid bundles instead of failing every update from now on.
        Log::Error(std::string("Hotupdate 下载文件清单缓存版本不匹配 ") + error.what());
        return true;
    }
    if (listed == offered) return false;
    Log::Info("Hotupdate 下载文件清单缓存版本不匹配" + std::to_string(listed) + "#" +
              std::to_string(offered));
    return true;
}

void ABUpdaterBase::RefreshDownloadList() {
    const std::string path = DownloadListPath();
    dicDownLoadedList.Clear();
    LoadMd5List(dicDownLoadedList,
                DurableFile::IsFile(path) ? ReadCompleteProgressList(path) : std::string());
    // The fresh list replaces the old one in one atomic step, so there is no instant without a list.
    CreateDownloadedList();
    for (const auto& [name, listed] : dicDownLoadedList) {
        const std::string staged = StagedPath(name);
        const FileInfo* offered = dicServerList.Find(name);
        if (offered != nullptr && offered->md5 == listed.md5) {
            // Only a bundle that is still staged can be recorded again; recording a missing one would
            // install a manifest that names a bundle the update folder never receives.
            if (DurableFile::IsFile(staged)) AppendDownloadedList(name);
        } else {
            DurableFile::Remove(staged);
        }
    }
}

// ---------------------------------------------------------------- the plan

void ABUpdaterBase::dealHotResInfo() {
    toUpdateKeys.clear();
    totalSize = 0;
    subSize = 0;
    for (const auto& [name, offered] : dicServerList) {
        if (!UpdateFolders::IsPlainFileName(name)) {
            Log::Warning("Hotupdate not planning a name that is not a plain file name: " + Printable(name));
            continue;
        }
        if (dicDownLoadedList.Contains(name)) continue;
        const FileInfo* installed = dicLocalList.Find(name);
        if (installed != nullptr && installed->md5 == offered.md5) continue;
        totalSize += offered.size;
        toUpdateKeys.push_back(name);
        Log::Info("Hotupdate goto update file ==>" + name + " size:" + std::to_string(offered.size));
        if (auto staged = DurableFile::Length(StagedPath(name))) {
            subSize = *staged;
            totalSize -= *staged;
        }
    }
    DeleteUnplannedStagedFiles();
    if (PreTotalSize == 0) PreTotalSize = totalSize;
}

void ABUpdaterBase::DeleteUnplannedStagedFiles() const {
    std::unordered_set<std::string> keep{std::string(UpdateFolders::VersionFile),
                                         std::string(UpdateFolders::DownloadListFile),
                                         std::string(UpdateFolders::Md5ListFile)};
    for (const auto& name : dicDownLoadedList.Keys()) keep.insert(name);
    keep.insert(toUpdateKeys.begin(), toUpdateKeys.end());

    const std::string folder = StagingFolderPath();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<std::string> unplanned;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (fs::is_directory(entry.symlink_status())) continue;
        std::string name = entry.path().filename().string();
        if (!keep.contains(name)) unplanned.push_back(std::move(name));
    }
    for (const auto& name : unplanned) fs::remove(folder + name, ec);
    if (!unplanned.empty()) DurableFile::SyncFolder(folder);
}

// ---------------------------------------------------------------- cleaning and checks

void ABUpdaterBase::CleanRreDownloadFiles() {
    Log::Info("清理临时文件");
    UpdateFolders::DeleteFilesIn(UpdateFolders::Temp2);
}

bool ABUpdaterBase::CheckIsMissObb() {
    if (Application::platform() != RuntimePlatform::Android) return false;
    bool present = localResCheck ? localResCheck()
                                 : DurableFile::IsFile(Application::streamingAssetsPath() + "/Android");
    return !present;
}

// ---------------------------------------------------------------- helpers

std::string ABUpdaterBase::StagingFolderPath() const {
    // curTemp is reachable from the scripts; staging anywhere but the two staging folders would write
    // over the installed version or outside the update folders.
    if (!UpdateFolders::IsStagingFolder(curTemp)) {
        throw std::invalid_argument("not a staging folder: \"" + curTemp + "\"");
    }
    return UpdateFolders::FolderPath(curTemp);
}

std::string ABUpdaterBase::StagedPath(std::string_view name) const {
    StagingFolderPath();
    return UpdateFolders::FilePath(curTemp, name);
}

void ABUpdaterBase::EnsureStagingFolder() const {
    DurableFile::CreateFolder(StagingFolderPath());
}

std::vector<std::string> ABUpdaterBase::SplitListLines(std::string_view text) {
    return platform::SplitStrings(text, "\r\n", platform::EmptyPieces::Drop);
}

std::string ABUpdaterBase::Printable(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return shown;
}

}  // namespace slg
