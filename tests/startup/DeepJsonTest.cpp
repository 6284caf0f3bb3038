// Texts nested far deeper than any real answer (the outer envelope, a decrypted start-up answer, an iOS
// bridge command) are refused as unreadable instead of overflowing the stack of the parser or of the
// code that walks the parsed document.
#include "platform/scene/TemplateReader.h"
#include "startup/HttpEnvelope.h"
#include "startup/SDKHelp.h"
#include "startup/StartupAnswer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace slg {
namespace {

std::string Nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(DeepJson, EveryParserRefusesATextNestedTooDeeply) {
    for (std::size_t depth : {std::size_t{200000}, std::size_t{1000000}}) {
        SCOPED_TRACE(depth);
        const std::string open(depth, '[');
        EXPECT_THROW(HttpEnvelope::Parse(open, "d805f6b817a555b7ffdb1c21324699ed"), std::invalid_argument);
        EXPECT_THROW(StartupAnswer::Parse("{\"a\":" + Nested(depth) + "}"), StartupAnswerError);
        EXPECT_FALSE(
            SDKHelp::IsIosBridgeCommand("{\"cmd\":\"onSdkCallCsLogin\",\"x\":" + Nested(depth) + "}"));
        EXPECT_THROW(
            platform::TemplateReader::ReadTemplate("{\"name\":\"t\",\"x\":" + Nested(depth) + "}", "deep"),
            platform::TemplateError);
    }
}

TEST(DeepJson, ModerateNestingStillParses) {
    // Deep, but within what the readers take: still a valid command.
    EXPECT_TRUE(SDKHelp::IsIosBridgeCommand("{\"cmd\":\"onSdkCallCsLogin\",\"x\":" + Nested(100) + "}"));
}

}  // namespace
}  // namespace slg
