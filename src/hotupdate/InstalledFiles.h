// InstalledFiles: the text files of the installed resources — the update folder's copy first, the
// packaged copy otherwise — and the installed version they make up. Start-up requests, the scripts'
// help links and the updaters all read the version through here.
#pragma once

#include <string>

namespace slg {

class InstalledFiles {
  public:
    // The version the installed resources carry when no file says otherwise.
    static constexpr const char* kDefaultVersion = "1.0.00.0000000";

    // The text of "/update/" + fileName when that file exists, else Packaged. UTF-8, a byte-order mark
    // dropped. fileName must be a plain file name (std::invalid_argument otherwise).
    static std::string Read(const std::string& fileName, const std::string& defaultValue);
    // The text of the packaged copy of fileName, defaultValue when it cannot be read.
    static std::string Packaged(const std::string& fileName, const std::string& defaultValue);
    // The installed "version.txt".
    static std::string CurrentVersion();
};

}  // namespace slg
