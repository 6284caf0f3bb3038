// UpdateFolderFixture: a fresh persistent data folder and packaged folder per test, with log capture.
#pragma once

#include "platform/base/Application.h"
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace slg::testing {

class UpdateFolderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Empties the persistent and packaged folders (three empty update folders remain) and the log, for
    // tests that loop over cases.
    void ResetFolders();

    // Paths relative to the persistent folder ("temp/a") or the packaged folder.
    void Write(const std::string& relative, const std::string& bytes) const;
    void WritePackaged(const std::string& relative, const std::string& bytes) const;
    std::optional<std::string> Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // Names of the entries directly in a persistent sub-folder, sorted.
    std::vector<std::string> Entries(const std::string& folder) const;

    bool Logged(const std::string& fragment) const;
    const std::vector<std::string>& Messages() const { return messages_; }
    void ClearLog() { messages_.clear(); }

    std::filesystem::path root_;
    std::filesystem::path persistent_;
    std::filesystem::path packaged_;

private:
    std::vector<std::string> messages_;
    platform::Log::HandlerId logHandler_ = 0;
};

}  // namespace slg::testing
