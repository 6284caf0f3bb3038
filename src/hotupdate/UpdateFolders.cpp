// UpdateFolders: folder names, name validation and the files-only cleaning walk.
#include "hotupdate/UpdateFolders.h"

#include "hotupdate/DurableFile.h"
#include "platform/base/Application.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace slg {

namespace fs = std::filesystem;
using platform::Application;

namespace {

// Deletion order in "/update/": bundles first, then the progress list, the manifest, the version, so
// the folder describes what remains of it until the end.
int InstalledDeletionRank(const std::string& name) {
    if (name == UpdateFolders::DownloadListFile) return 1;
    if (name == UpdateFolders::Md5ListFile) return 2;
    if (name == UpdateFolders::VersionFile) return 3;
    return 0;
}

// Deletion order in a staging folder: the version first and the progress list last. A staged version
// without a progress list marks an apply that was started (StagedFilesMover), so a cleaning cut short
// must never leave that pair behind; a progress list that outlives the rest keeps the folder up for the
// same cleaning at the next start.
int StagedDeletionRank(const std::string& name) {
    if (name == UpdateFolders::VersionFile) return 0;
    if (name == UpdateFolders::Md5ListFile) return 1;
    if (name == UpdateFolders::DownloadListFile) return 3;
    return 2;
}

}  // namespace

bool UpdateFolders::IsKnownFolder(std::string_view folder) {
    return folder == Update || folder == Temp || folder == Temp2;
}

bool UpdateFolders::IsStagingFolder(std::string_view folder) {
    return folder == Temp || folder == Temp2;
}

bool UpdateFolders::IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F;
    });
}

bool UpdateFolders::IsUpdaterFileName(std::string_view name) {
    return name == VersionFile || name == Md5ListFile || name == DownloadListFile || name == ObbMarkerFile ||
           name.starts_with(DurableFile::kTempPrefix);
}

std::string UpdateFolders::FolderPath(std::string_view folder) {
    if (!IsKnownFolder(folder)) {
        throw std::invalid_argument("not an update folder: \"" + std::string(folder) + "\"");
    }
    return Application::persistentDataPath() + std::string(folder);
}

std::string UpdateFolders::FilePath(std::string_view folder, std::string_view name) {
    if (!IsPlainFileName(name)) {
        throw std::invalid_argument("not a plain file name: \"" + std::string(name) + "\"");
    }
    return FolderPath(folder) + std::string(name);
}

void UpdateFolders::CreateAll() {
    for (std::string_view folder : {Update, Temp, Temp2}) DurableFile::CreateFolder(FolderPath(folder));
}

void UpdateFolders::DeleteFilesIn(std::string_view folder) {
    const std::string path = FolderPath(folder);
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
        // symlink_status: a link to a folder is a file entry here and goes; a real folder stays.
        if (!fs::is_directory(entry.symlink_status())) names.push_back(entry.path().filename().string());
    }
    if (ec) throw std::system_error(ec, "cannot list " + path);
    auto rank = IsStagingFolder(folder) ? StagedDeletionRank : InstalledDeletionRank;
    std::stable_sort(names.begin(), names.end(),
                     [rank](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    int rankDone = names.empty() ? 0 : rank(names.front());
    for (const auto& name : names) {
        // Flush between ranks so the order of deletion is also the order on disk.
        if (rank(name) > rankDone) {
            DurableFile::SyncFolder(path);
            rankDone = rank(name);
        }
        fs::remove(path + name, ec);
        if (ec) throw std::system_error(ec, "cannot delete " + path + name);
    }
    DurableFile::SyncFolder(path);
}

}  // namespace slg
