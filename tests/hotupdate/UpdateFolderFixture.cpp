// UpdateFolderFixture: temporary folders under the system temp folder, removed after each test.
#include "UpdateFolderFixture.h"

#include "hotupdate/ABUpdaterBase.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace slg::testing {

namespace fs = std::filesystem;
using platform::Application;
using platform::Log;

void UpdateFolderFixture::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "slg-update-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters in place, so the pattern must be a
    // mutable string and root_ is taken from it afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    persistent_ = root_ / "persistent";
    packaged_ = root_ / "packaged";
    ResetFolders();
    Application::ResetForTests();
    Application::SetPersistentDataPath(persistent_.string());
    Application::SetStreamingAssetsPath(packaged_.string());
    // This static outlives a test, so a value set by an earlier one is cleared here.
    ABUpdaterBase::localResCheck = nullptr;
    Log::SetConsole(false);
    logHandler_ = Log::Subscribe([this](const std::string& message, const std::string&, platform::LogType) {
        messages_.push_back(message);
    });
}

// Clearing the messages too means Logged cannot match a line from the previous case. The
// application paths stay valid because the same folder names are recreated.
void UpdateFolderFixture::ResetFolders() {
    fs::remove_all(persistent_);
    fs::remove_all(packaged_);
    for (const char* folder : {"update", "temp", "temp2"}) fs::create_directories(persistent_ / folder);
    fs::create_directories(packaged_);
    messages_.clear();
}

void UpdateFolderFixture::TearDown() {
    // The handler holds this fixture's address, so it must be gone before the fixture is
    // destroyed.
    Log::Unsubscribe(logHandler_);
    Log::SetConsole(true);
    Application::ResetForTests();
    std::error_code ec;
    // The error code overload reports a failed removal without throwing, so cleanup cannot fail a
    // test.
    fs::remove_all(root_, ec);
}

void UpdateFolderFixture::Write(const std::string& relative, const std::string& bytes) const {
    fs::path path = persistent_ / relative;
    // Missing parent folders are created here but not in WritePackaged, where a nested path needs
    // its folder to exist already.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void UpdateFolderFixture::WritePackaged(const std::string& relative, const std::string& bytes) const {
    std::ofstream(packaged_ / relative, std::ios::binary) << bytes;
}

std::optional<std::string> UpdateFolderFixture::Read(const std::string& relative) const {
    std::ifstream in(persistent_ / relative, std::ios::binary);
    // A missing file gives nullopt while an empty one gives an empty string, so tests can tell
    // them apart.
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool UpdateFolderFixture::Exists(const std::string& relative) const {
    return fs::exists(persistent_ / relative);
}

std::vector<std::string> UpdateFolderFixture::Entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(persistent_ / folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

bool UpdateFolderFixture::Logged(const std::string& fragment) const {
    return std::any_of(messages_.begin(), messages_.end(), [&](const std::string& message) {
        return message.find(fragment) != std::string::npos;
    });
}

}  // namespace slg::testing
