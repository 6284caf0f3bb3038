// InstalledFiles: reading the installed and packaged copies of the update's text files.
#include "hotupdate/InstalledFiles.h"

#include <stdexcept>

#include "hotupdate/DurableFile.h"
#include "hotupdate/UpdateFolders.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"

namespace slg {

std::string InstalledFiles::Read(const std::string& fileName, const std::string& defaultValue) {
    if (auto text = DurableFile::ReadText(UpdateFolders::FilePath(UpdateFolders::Update, fileName))) return *text;
    return Packaged(fileName, defaultValue);
}

std::string InstalledFiles::Packaged(const std::string& fileName, const std::string& defaultValue) {
    if (!UpdateFolders::IsPlainFileName(fileName)) {
        throw std::invalid_argument("not a plain file name: \"" + fileName + "\"");
    }
    std::string text = defaultValue;
    try {
        if (auto packaged =
                DurableFile::ReadText(platform::Application::streamingAssetsPath() + "/" + fileName)) {
            text = std::move(*packaged);
        }
    } catch (const std::exception&) {
        // An unreadable packaged copy counts as missing: the caller's default stands.
    }
    platform::Log::Info("Hotupdate ===####====2 Load file " + fileName + ":" + text);
    return text;
}

std::string InstalledFiles::CurrentVersion() { return Read("version.txt", kDefaultVersion); }

}  // namespace slg
