// bench_websocket: round trips per second of 16-byte binary game frames to the in-process game server,
// through WebSocket (I/O thread + main-thread queue, as the game connection uses it) against a plain
// blocking Beast client on the calling thread (the reference). Ratio: client / reference.
#include <benchmark/benchmark.h>

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "devserver/DevServer.h"
#include "devserver/GameWireCodec.h"
#include "net/GameFrame.h"
#include "platform/net/WebSocket.h"
#include "platform/base/MainThreadQueue.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using slg::platform::MainThreadQueue;
using slg::platform::WebSocket;
using Clock = std::chrono::steady_clock;

// This many frames go out per timed run and per client; five iterations therefore add up to 25,000
// round trips for each side.
constexpr int kRoundTrips = 5000;

// Holds the server and scratch folder that both clients share. The process id in the folder name
// keeps concurrent runs apart, and since the port is given as 0, clients take the address from the
// server once Start has returned.
struct Setup {
    std::filesystem::path root;
    std::unique_ptr<slg::devserver::DevServer> server;
    std::string frame;

    Setup() {
        root = std::filesystem::temp_directory_path() / ("slg-bench-ws-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        slg::devserver::DevServerConfig config;
        config.root = root;
        config.port = 0;
        config.quiet = true;
        server = std::make_unique<slg::devserver::DevServer>(config);
        server->Start();
        // Type 32, CMDMsg{Cmd 100, Message ["abcdef"]} (10 bytes), Adler-32: 16 bytes in all.
        frame = slg::GameFrame::Encode(32, slg::devserver::GameWireCodec::EncodeCmdMsg({100, {"abcdef"}}));
        // The reported figures are for 16-byte frames, so a change in the encoding stops the bench
        // here instead of quietly measuring another size.
        if (frame.size() != 16) throw std::logic_error("frame is not 16 bytes");
    }
    ~Setup() {
        // The server stops before its root folder is removed. Removal reports failures through the
        // error code, since a throw from a destructor would end the process.
        server->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// Runs queued main-thread work until the condition holds. The condition is tested before each
// drain, and the thread yields only when the queue had nothing to run.
void Spin(const std::function<bool()>& done) {
    while (!done()) {
        if (MainThreadQueue::Main().Drain() == 0) std::this_thread::yield();
    }
}

double ClientRoundTrips(const Setup& setup) {
    auto socket = WebSocket::Create(setup.server->WebSocketUrl());
    bool open = false;
    int answers = 0;
    socket->OnOpen = [&](WebSocket&) { open = true; };
    socket->OnBinary = [&](WebSocket&, const std::string&) { ++answers; };
    socket->Open();
    Spin([&] { return open; });
    // The clock starts after the connection is open, which keeps the handshake out of the result.
    const auto started = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        socket->SendBinary(setup.frame);
        // Only one frame is in flight at a time: with i = 0 the loop waits for answer 1, with i =
        // 4999 for answer 5000.
        Spin([&] { return answers == i + 1; });
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    bool closed = false;
    socket->OnClosed = [&](WebSocket&, std::uint16_t, const std::string&) { closed = true; };
    socket->Close();
    // The handlers hold references to this function's locals, so it stays until the close has been
    // reported.
    Spin([&] { return closed; });
    return seconds;
}

double ReferenceRoundTrips(const Setup& setup) {
    asio::io_context io;
    beast::websocket::stream<asio::ip::tcp::socket> ws(io);
    ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), setup.server->Port()});
    // Without this, Nagle's algorithm could hold back small frames and distort the reference.
    ws.next_layer().set_option(asio::ip::tcp::no_delay(true));
    ws.handshake("127.0.0.1:" + std::to_string(setup.server->Port()), "/ws");
    ws.binary(true);
    beast::flat_buffer buffer;
    const auto started = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        ws.write(asio::buffer(setup.frame));
        ws.read(buffer);
        // A read appends to the buffer, so it is emptied before the next one; its storage is
        // reused.
        buffer.consume(buffer.size());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    ws.close(beast::websocket::close_code::normal);
    return seconds;
}

void BM_RoundTripsOf16ByteFrames(benchmark::State& state) {
    auto& setup = Shared();
    double clientSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        const double seconds = ClientRoundTrips(setup);
        state.SetIterationTime(seconds);
        clientSeconds += seconds;
        referenceSeconds += ReferenceRoundTrips(setup);
    }
    const double total = static_cast<double>(kRoundTrips) * static_cast<double>(state.iterations());
    state.counters["client_round_trips_per_s"] = total / clientSeconds;
    state.counters["reference_round_trips_per_s"] = total / referenceSeconds;
    // The total cancels out, leaving reference time over client time: 2 s for the client and 1 s
    // for the reference give 0.5, so a value below 1 means the client is slower.
    state.counters["ratio_client_vs_reference"] = (total / clientSeconds) / (total / referenceSeconds);
}

BENCHMARK(BM_RoundTripsOf16ByteFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
