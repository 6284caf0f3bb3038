// StartupAnswer: every key of the start-up answer with its default, numbers as texts, flags, the
// login server list, maintenance, and the answers that are refused.
#include "startup/StartupAnswer.h"

#include <gtest/gtest.h>

#include <functional>

namespace slg {
namespace {

using Read = std::function<std::string(const StartupAnswer&)>;

// Checks what StartupAnswer::Parse makes of one JSON text at a time. A table row pairs a JSON text
// with one of the readers below and the text it should give; the loop parses, applies the reader
// and compares, so numbers, flags and optional fields all meet in one string comparison, for which
// this helper words the flags. A second table holds answers that must throw StartupAnswerError,
// each with a fragment its message must contain. No state passes from one row to the next.
std::string Flag(bool b) {
    return b ? "true" : "false";
}

const Read kUrl = [](const StartupAnswer& a) { return a.url; };
const Read kUrlB = [](const StartupAnswer& a) { return a.urlb; };
const Read kTimeOut = [](const StartupAnswer& a) { return std::to_string(a.UptTimeOut); };
const Read kForceEnter = [](const StartupAnswer& a) { return Flag(a.UptForceEnter); };
const Read kForceShowObx = [](const StartupAnswer& a) { return Flag(a.UptForceShowObx); };
const Read kBtnEnter = [](const StartupAnswer& a) { return Flag(a.UptBtnEnter); };
const Read kFaildCount = [](const StartupAnswer& a) { return std::to_string(a.UptFaildCount); };
const Read kRetryCount = [](const StartupAnswer& a) { return std::to_string(a.UptRetryCount); };
const Read kConTimeOut = [](const StartupAnswer& a) { return std::to_string(a.UptConTimeOut); };
const Read kDownTimeOut = [](const StartupAnswer& a) { return std::to_string(a.UptDownTimeOut); };
const Read kFullLogTime = [](const StartupAnswer& a) { return std::to_string(a.FullLogTime); };
const Read kFragSize = [](const StartupAnswer& a) { return std::to_string(a.UptFragSize); };
const Read kFragTimeout = [](const StartupAnswer& a) { return std::to_string(a.UptFragTimeout); };
// The angle brackets keep an empty text apart from a missing key: {"wcmd":""} reads "<>", while {}
// reads "absent".
const Read kWcmd = [](const StartupAnswer& a) {
    return a.wcmd ? "<" + *a.wcmd + ">" : std::string("absent");
};
// The square brackets do the same for the list: "accaddr":[] gives "[]", a list that is present
// but empty, while a missing key gives "absent".
const Read kServers = [](const StartupAnswer& a) {
    return a.loginServers ? "[" + a.LoginServList() + "]" : "absent";
};
const Read kResult = [](const StartupAnswer& a) { return a.result; };
const Read kRemain = [](const StartupAnswer& a) { return std::to_string(a.remain); };
const Read kJumpUrl = [](const StartupAnswer& a) { return a.jumpUrl.value_or("absent"); };
const Read kPoptype = [](const StartupAnswer& a) { return std::to_string(a.poptype); };
// Joins the notices in the order the container yields them and puts ";" after each one, so the
// expected text must end in ";" too.
const Read kBillboard = [](const StartupAnswer& a) {
    std::string text;
    for (const auto& [column, notice] : a.billboard) text += column + "=" + notice + ";";
    return text;
};

// read points at a namespace-level reader, which outlives the table, so a row copies no
// std::function.
struct KeyCase {
    const char* json;
    const Read* read;
    const char* expected;
};

// The number 1 and the text "1" both set a flag, while true and "01" leave it false;
// UptForceShowObx starts true, so its rows show that a present "0" or "" clears it. In the first
// accaddr row the bare "x" and the entry without a port drop out, and port 9001 as text prints
// like 9003 as number. The "bad" values of the last row would be refused if they were read, so
// getting "5" shows that the reading stopped before them.
TEST(StartupAnswer, EveryKeyWithItsDefaultItsTextFormAndItsFlags) {
    const KeyCase cases[] = {
        // defaults of an empty answer
        {"{}", &kUrl, ""},
        {"{}", &kUrlB, ""},
        {"{}", &kTimeOut, "0"},
        {"{}", &kForceEnter, "false"},
        {"{}", &kForceShowObx, "true"},
        {"{}", &kBtnEnter, "false"},
        {"{}", &kFaildCount, "3"},
        {"{}", &kRetryCount, "3"},
        {"{}", &kConTimeOut, "20"},
        {"{}", &kDownTimeOut, "30"},
        {"{}", &kFullLogTime, "60"},
        {"{}", &kFragSize, "10240"},
        {"{}", &kFragTimeout, "20"},
        {"{}", &kWcmd, "absent"},
        {"{}", &kServers, "absent"},
        {"{}", &kResult, ""},
        {"{}", &kRemain, "0"},
        {"{}", &kJumpUrl, "absent"},
        {"{}", &kPoptype, "0"},
        // texts, and the backup URL following the primary one
        {R"({"url":"http://res.example/"})", &kUrl, "http://res.example/"},
        {R"({"url":"http://res.example/"})", &kUrlB, "http://res.example/"},
        {R"({"url":"http://a/","urlb":""})", &kUrlB, "http://a/"},
        {R"({"url":"http://a/","urlb":"http://b/"})", &kUrlB, "http://b/"},
        // integers from numbers and from texts of digits
        {R"({"UptTimeOut":600})", &kTimeOut, "600"},
        {R"({"UptTimeOut":"600"})", &kTimeOut, "600"},
        {R"({"UptFaildCount":" -1 "})", &kFaildCount, "-1"},
        {R"({"UptRetryCount":"0"})", &kRetryCount, "0"},
        {R"({"UptConTimeOut":5})", &kConTimeOut, "5"},
        {R"({"UptDownTimeOut":"45"})", &kDownTimeOut, "45"},
        {R"({"FullLogTime":180})", &kFullLogTime, "180"},
        {R"({"UptFragSize":"4096"})", &kFragSize, "4096"},
        {R"({"UptFragTimeout":7})", &kFragTimeout, "7"},
        // flags: only the text "1" sets one
        {R"({"UptForceEnter":"1"})", &kForceEnter, "true"},
        {R"({"UptForceEnter":1})", &kForceEnter, "true"},
        {R"({"UptForceEnter":true})", &kForceEnter, "false"},
        {R"({"UptForceEnter":"01"})", &kForceEnter, "false"},
        {R"({"UptForceShowObx":"0"})", &kForceShowObx, "false"},
        {R"({"UptForceShowObx":""})", &kForceShowObx, "false"},
        {R"({"UptBtnEnter":"1"})", &kBtnEnter, "true"},
        // wcmd
        {R"({"wcmd":""})", &kWcmd, "<>"},
        {R"({"wcmd":101})", &kWcmd, "<101>"},
        // login servers
        {R"({"accaddr":[{"ip":"10.0.0.1","port":"9001"},"x",{"ip":"10.0.0.2"},{"ip":"10.0.0.3","port":9003}]})",
         &kServers, "[10.0.0.1:9001,10.0.0.3:9003]"},
        {R"({"accaddr":[]})", &kServers, "[]"},
        {R"({"accaddr":"10.0.0.1:9001"})", &kServers, "[]"},
        // result and maintenance
        {R"({"result":5})", &kResult, "5"},
        {R"({"maintain":{"remain":120,"jump_url":"http://m/"}})", &kRemain, "120"},
        {R"({"maintain":{"remain":120,"jump_url":"http://m/"}})", &kJumpUrl, "http://m/"},
        {R"({"maintain":{}})", &kRemain, "0"},
        {R"({"maintain":{"billboard":{"CNText":"维护中","ENText":"Down"}}})", &kBillboard,
         "CNText=维护中;ENText=Down;"},
        {R"({"poptype":2})", &kPoptype, "2"},
        // a whole-package update stops the reading before "maintain" and "poptype"
        {R"({"result":"5","maintain":{"remain":120},"poptype":2})", &kRemain, "0"},
        {R"({"result":"5","maintain":{"remain":120},"poptype":2})", &kPoptype, "0"},
        {R"({"result":"5","maintain":{"remain":"bad"},"poptype":"bad"})", &kResult, "5"},
    };
    // A mismatch is recorded and the loop goes on, but a Parse that throws leaves the loop and
    // fails the test with the later rows unchecked.
    for (const auto& c : cases) {
        const StartupAnswer answer = StartupAnswer::Parse(c.json);
        // The left side is a std::string, so this compares characters, not pointers. The JSON is
        // printed to tell which row failed.
        EXPECT_EQ((*c.read)(answer), c.expected) << c.json;
    }
}

// The key fragments include their double quotes, so the message must quote the key. remain and
// poptype are stricter than the Upt numbers: the texts "120" and "1" are refused here, while
// "UptTimeOut":"600" is accepted above.
TEST(StartupAnswer, UnreadableAnswersAreRefusedWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"UptTimeOut":"ten"})", "\"UptTimeOut\""},
        {R"({"UptFragSize":10.5})", "\"UptFragSize\""},
        {R"({"UptFaildCount":"99999999999"})", "\"UptFaildCount\""},
        {R"({"UptRetryCount":""})", "\"UptRetryCount\""},
        {R"({"maintain":{"remain":"120"}})", "\"remain\""},
        {R"({"maintain":{"remain":1.5}})", "\"remain\""},
        {R"({"maintain":"soon"})", "\"maintain\""},
        {R"({"poptype":"1"})", "\"poptype\""},
    };
    for (const auto& [json, reason] : cases) {
        try {
            StartupAnswer::Parse(json);
            // Reached only when Parse returned; it records the failure without ending the loop.
            ADD_FAILURE() << json;
        } catch (const StartupAnswerError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos)
                << json << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace slg
