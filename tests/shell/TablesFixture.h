// TablesFixture: a temporary content folder for table texts, fresh table state and log capture.
#pragma once

#include "platform/base/Log.h"
#include "shell/config/CSVHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace slg::testing {

class TablesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "<root>/<relative>" (folders made as needed).
    void WriteFile(const std::string& relative, const std::string& text) const;
    // Writes the table as "<root>/bundles/<bundle>/<name>.csv" where the helper's source finds it.
    void WriteTable(const std::string& bundle, const std::string& name, const std::string& text) const;

    CSVHelper& Helper() const;
    bool Logged(const std::string& fragment) const;
    const std::vector<std::string>& Messages() const { return messages_; }

    std::filesystem::path root_;

private:
    std::vector<std::string> messages_;
    platform::Log::HandlerId logHandler_ = 0;
};

}  // namespace slg::testing
