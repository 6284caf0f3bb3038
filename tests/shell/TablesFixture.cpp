// TablesFixture: temporary folders and reset single instances per test.
#include "TablesFixture.h"

#include "platform/core/Singleton.h"
#include "platform/base/Application.h"
#include "shell/config/FolderTableSource.h"
#include "shell/config/LANG.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace slg::testing {

namespace fs = std::filesystem;
using platform::Application;
using platform::Log;
using platform::Singleton;

// Gives each test its own temporary root folder and puts process-wide state (the application, the
// CSVHelper instance, the header index, the LANG fields and the log console) back to a known
// start. SetUp points the helper at the bundles folder below that root, which is where WriteTable
// puts its files, and collects log messages for Logged. TearDown undoes the same state again, so
// nothing leaks into tests that don't use this fixture.
void TablesFixture::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "slg-tables-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so root_ can only be taken from it
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    Application::ResetForTests();
    Application::SetDataPath((root_ / "data").string());
    Singleton<CSVHelper>::Reset();
    Helper().SetTextSource(FolderTableSource(root_ / "bundles"));
    CSVHelper::IndexHeader.clear();
    LANG::strCurCode.clear();
    LANG::NeedTranslate = false;
    Log::SetConsole(false);
    logHandler_ = Log::Subscribe([this](const std::string& message, const std::string&, platform::LogType) {
        messages_.push_back(message);
    });
}

void TablesFixture::TearDown() {
    // The handler captures this, so it must be gone before the fixture is destroyed.
    Log::Unsubscribe(logHandler_);
    Log::SetConsole(true);
    Singleton<CSVHelper>::Reset();
    CSVHelper::IndexHeader.clear();
    LANG::strCurCode.clear();
    LANG::NeedTranslate = false;
    Application::ResetForTests();
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    fs::remove_all(root_, ec);
}

void TablesFixture::WriteFile(const std::string& relative, const std::string& text) const {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    // Binary mode keeps CR LF and byte order marks exactly as given. The temporary stream closes
    // at the end of the statement, so the text is on disk before a load reads it.
    std::ofstream(path, std::ios::binary) << text;
}

void TablesFixture::WriteTable(const std::string& bundle, const std::string& name, const std::string& text) const {
    WriteFile("bundles/" + bundle + "/" + name + ".csv", text);
}

CSVHelper& TablesFixture::Helper() const { return Singleton<CSVHelper>::Instance(); }

bool TablesFixture::Logged(const std::string& fragment) const {
    return std::any_of(messages_.begin(), messages_.end(),
                       [&](const std::string& message) { return message.find(fragment) != std::string::npos; });
}

}  // namespace slg::testing
