// UpdateFolders: the three folders of the hot update under the persistent data folder, and the only
// way a bundle name becomes a path in them.
#pragma once

#include <string>
#include <string_view>

namespace slg {

class UpdateFolders {
  public:
    // Appended to the persistent data folder; each keeps its leading and trailing "/".
    static constexpr std::string_view Update = "/update/";
    static constexpr std::string_view Temp = "/temp/";
    static constexpr std::string_view Temp2 = "/temp2/";

    static constexpr std::string_view VersionFile = "version.txt";
    static constexpr std::string_view Md5ListFile = "md5List.txt";
    static constexpr std::string_view DownloadListFile = "downloadList.txt";
    static constexpr std::string_view ObbMarkerFile = "obb.txt";

    // True for "/update/", "/temp/" and "/temp2/" only.
    static bool IsKnownFolder(std::string_view folder);
    // True for the staging folders "/temp/" and "/temp2/" only.
    static bool IsStagingFolder(std::string_view folder);

    // Names come from manifests and progress lists, i.e. from the network. A plain file name is
    // non-empty, not "." or "..", and has no path separator, drive colon or control character, so it
    // can only ever name a file directly inside one of the folders.
    static bool IsPlainFileName(std::string_view name);
    // True for the names of the updater's own files (version, manifest, progress list, the resource
    // package marker) and of its write temporaries: a manifest entry of such a name would overwrite
    // or delete them, so no bundle may carry one.
    static bool IsUpdaterFileName(std::string_view name);

    // The absolute folder path, e.g. "<persistent>/temp/". Throws std::invalid_argument for anything
    // but the three known folders.
    static std::string FolderPath(std::string_view folder);

    // "<persistent>" + folder + name. Throws std::invalid_argument when the folder is unknown or the
    // name is not a plain file name.
    static std::string FilePath(std::string_view folder, std::string_view name);

    // Creates the three folders when missing.
    static void CreateAll();

    // Deletes every file directly in the folder; sub-folders and their content stay. In "/update/" the
    // version and manifest files go last: until they are gone the folder still describes what remains
    // of it, so a crash half-way is finished by the next cleaning and never leaves bundles without their
    // version. In a staging folder the version goes first and the progress list last, so a cleaning cut
    // short never looks like a started apply.
    static void DeleteFilesIn(std::string_view folder);
};

}  // namespace slg
