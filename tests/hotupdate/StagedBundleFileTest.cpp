// The staged file's digest, kept while fragments are written: for fresh, resumed, restarted and
// already complete downloads it equals the MD5 of the file as it lies on disk, and it is withheld
// when the file no longer matches the bytes it was made from.
#include "hotupdate/StagedBundleFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/codec/Md5.h"
#include "platform/net/HttpResponse.h"

namespace slg {
namespace {

namespace fs = std::filesystem;

platform::HttpResponse Answer(int status, const std::string& contentRange = {}) {
    platform::HttpResponse::Parts parts;
    parts.statusCode = status;
    parts.streamed = true;
    if (!contentRange.empty()) parts.headers.Set("Content-Range", contentRange);
    return platform::HttpResponse(std::move(parts));
}

class StagedBundleFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("staged-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / "bundle").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Stage(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string OnDisk() const { return platform::Md5::HexOfFile(path_); }

    fs::path folder_;
    std::string path_;
};

TEST_F(StagedBundleFileTest, TheStreamedDigestIsTheDigestOfTheFileOnDisk) {
    struct Case {
        const char* what;
        std::string staged;  // bytes already there before the request; empty: no file
        int status;
        std::string contentRange;
        std::vector<std::string> fragments;
    };
    const std::string big(200 * 1024, 'q');  // more than one read piece of the staged prefix
    const std::vector<Case> cases = {
        {"fresh download", "", 200, "", {"hello ", "world", ""}},
        {"resumed with a matching range", "hello ", 206, "bytes 6-10/11", {"wor", "ld"}},
        {"resumed after a large prefix", big, 206, "bytes 204800-204803/204804", {"tail"}},
        {"range ignored: whole file again", "stale prefix", 200, "", {"hello world"}},
        {"already complete: no answer body", "hello world", 416, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path_);
        if (!c.staged.empty()) Stage(c.staged);
        StagedBundleFile file(path_);
        if (c.status != 416) {
            ASSERT_NE(file.Place(Answer(c.status, c.contentRange)), StagedBundleFile::Placement::Mismatch);
        }
        for (const std::string& fragment : c.fragments) file.Write(fragment);
        file.SyncAndClose();
        const auto digest = file.HexDigest();
        ASSERT_TRUE(digest.has_value());
        EXPECT_EQ(*digest, OnDisk());
    }
}

TEST_F(StagedBundleFileTest, AFileChangedBehindTheWritesHasNoStreamedDigest) {
    struct Case {
        const char* what;
        void (*change)(const std::string& path);
    };
    const std::vector<Case> cases = {
        {"bytes appended", [](const std::string& path) { std::ofstream(path, std::ios::app) << "extra"; }},
        {"truncated", [](const std::string& path) { fs::resize_file(path, 3); }},
        {"removed", [](const std::string& path) { fs::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage("hello ");
        StagedBundleFile file(path_);
        file.Place(Answer(206, "bytes 6-10/11"));
        file.Write("world");
        file.SyncAndClose();
        c.change(path_);
        EXPECT_FALSE(file.HexDigest().has_value());
    }
}

TEST_F(StagedBundleFileTest, AStagedPrefixShorterThanNotedHasNoStreamedDigest) {
    Stage("hello world");
    StagedBundleFile file(path_);  // notes 11 staged bytes
    fs::resize_file(path_, 4);     // another writer cut the file before the answer came
    EXPECT_EQ(file.Place(Answer(206, "bytes 11-12/13")), StagedBundleFile::Placement::Append);
    file.Write("!!");
    file.SyncAndClose();
    EXPECT_FALSE(file.HexDigest().has_value());
}

}  // namespace
}  // namespace slg
