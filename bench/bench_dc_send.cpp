// DC.WS with its log line dropped by the log filter: the send as it is (the JSON text of the message
// is built only for a line that will be written) against the plain reference that builds the text
// and hands it to the log, which drops it. Both build the same command message; no socket is open,
// so neither goes on to the network (the frame itself is measured in bench_websocket).
#include <benchmark/benchmark.h>

#include <google/protobuf/util/json_util.h>

#include <string>
#include <vector>

#include "Game.pb.h"
#include "RatioReporter.h"
#include "net/DC.h"
#include "platform/base/Log.h"
#include "platform/reflect/Value.h"

namespace {

using slg::platform::Value;

const std::vector<Value>& Parameters() {
    static const std::vector<Value> parameters = {Value("1001"), Value(int64_t{42}), Value("attack"),
                                                  Value(true), Value(3.5)};
    return parameters;
}

void QuietLog() {
    slg::platform::Log::SetConsole(false);
    slg::platform::Log::SetFilter(slg::platform::LogType::Warning);
}

void BM_SendWithDroppedLine(benchmark::State& state) {
    QuietLog();
    for (auto _ : state) slg::DC::WS(131, Parameters());
}

// The same send with the text built first, as a send did before the line became lazy.
void BM_SendWithDroppedLineReference(benchmark::State& state) {
    QuietLog();
    for (auto _ : state) {
        Game::CMDMsg msg;
        msg.set_cmd(static_cast<Game::Command>(131));
        for (const auto& value : Parameters()) msg.add_message(slg::DC::ParameterText(value));
        std::string json;
        google::protobuf::util::JsonPrintOptions options;
        options.preserve_proto_field_names = true;
        (void)google::protobuf::util::MessageToJsonString(msg, &json, options);
        slg::platform::Log::Info(std::string(39, ' ') + "Go web socket, send object " + json);
        benchmark::DoNotOptimize(slg::DC::Instance().CheckConnection());
    }
}

BENCHMARK(BM_SendWithDroppedLine);
BENCHMARK(BM_SendWithDroppedLineReference);

}  // namespace

SLG_BENCH_MAIN()
