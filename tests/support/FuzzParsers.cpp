// FuzzParsers: the parsers as the program calls them, with their documented errors allowed.
#include "FuzzParsers.h"

#include "Game.pb.h"
#include "devserver/GameWorld.h"
#include "hotupdate/ABUpdaterBase.h"
#include "hotupdate/ManifestMap.h"
#include "net/GameFrame.h"
#include "net/proto/DescriptorSet.h"
#include "platform/base/Application.h"
#include "platform/codec/Lz4Block.h"
#include "platform/core/Object.h"
#include "platform/lua/LuaModules.h"
#include "platform/lua/LuaProtobuf.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateReader.h"
#include "shell/config/CSVHelper.h"
#include "shell/config/ConfigReader_Csv.h"
#include "startup/HttpEnvelope.h"
#include "startup/StartupAnswer.h"
#include "support/LuaDecodeOracle.h"
#include "support/ProtoTestSchema.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/logging.h>
#include <lua.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace slg::testing {

namespace {

// A persistent data folder of this process for the parsers that read files.
const std::string& ScratchDataFolder() {
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("slg-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "temp");
        platform::Application::SetPersistentDataPath(path.string());
        return path.string();
    }();
    return folder;
}

// Every field kind, oneofs (one with a message member), proto3 optional, nesting through itself and
// maps of each key kind, beside the game schema.
const char* const kDecodeProbeProto = R"(
syntax = "proto3";
package fuzz;
enum Color { RED = 0; GREEN = 1; BLUE = 2; }
message Node {
  int32 i32 = 1; int64 i64 = 2; uint32 u32 = 3; uint64 u64 = 4; sint32 s32 = 5; sint64 s64 = 6;
  fixed32 f32 = 7; fixed64 f64 = 8; sfixed32 sf32 = 9; sfixed64 sf64 = 10; float fl = 11; double db = 12;
  bool b = 13; string s = 14; bytes by = 15; Color color = 16; repeated Color colors = 17;
  Node child = 18; repeated Node children = 19; map<string, int64> by_name = 20; map<int64, Node> by_id = 21;
  map<bool, string> by_flag = 22; map<uint32, Color> color_by_id = 23;
  oneof choice { string text = 24; int32 number = 25; Node picked = 26; }
  optional int32 maybe = 27;
  repeated int64 packed = 28; repeated fixed32 fixeds = 29; repeated double reals = 30;
  repeated string names = 31; repeated sint64 zigzags = 32; repeated bool flags = 33;
}
)";

// One Lua state for the whole run, with the game schema and the probe registered.
struct DecodeState {
    lua_State* L = nullptr;
    std::vector<const google::protobuf::Descriptor*> types;

    DecodeState() : L(luaL_newstate()) {
        luaL_openlibs(L);
        platform::PreloadLuaModules(L);
        const std::string probe = test::DescriptorSetFromSources({{"fuzz_probe.proto", kDecodeProbeProto}});
        for (const std::string_view set : {proto::GameDescriptorSet(), std::string_view(probe)}) {
            platform::RegisterProtoDescriptorSet(L, set);
            AddTypes(set);
        }
    }

    void AddTypes(std::string_view setBytes) {
        google::protobuf::FileDescriptorSet set;
        set.ParseFromArray(setBytes.data(), static_cast<int>(setBytes.size()));
        platform::ProtoSchemaPool& pool = platform::LuaProtobuf::PoolOf(L);
        for (const auto& file : set.file()) {
            const std::string prefix = file.package().empty() ? "" : file.package() + ".";
            for (const auto& message : file.message_type()) {
                AddWithNested(pool.MessageType(prefix + message.name()));
            }
        }
    }

    void AddWithNested(const google::protobuf::Descriptor& type) {
        if (!type.options().map_entry()) {
            types.push_back(&type);
        }
        for (int i = 0; i < type.nested_type_count(); ++i) {
            AddWithNested(*type.nested_type(i));
        }
    }
};

}  // namespace

const std::vector<FuzzParsers::Entry>& FuzzParsers::All() {
    static const std::vector<Entry> entries = {
        {"manifest", &Manifest},
        {"progress_list", &ProgressList},
        {"version_number", &VersionNumber},
        {"envelope", &Envelope},
        {"startup_answer", &StartupAnswerText},
        {"game_frame", &GameFrameWithCommand},
        {"table_text", &TableText},
        {"lz4_payload", &Lz4Payload},
        {"template", &Template},
        {"world_command", &WorldCommand},
        {"lua_decode", &LuaDecode},
    };
    return entries;
}

const FuzzParsers::Entry& FuzzParsers::Named(std::string_view name) {
    for (const auto& entry : All()) {
        if (entry.name == name) return entry;
    }
    throw std::out_of_range("no fuzz parser named " + std::string(name));
}

void FuzzParsers::Manifest(std::string_view input) {
    ManifestMap map;
    try {
        ABUpdaterBase::LoadMd5List(map, input);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    for (const auto& [name, info] : map) {
        if (name.empty() || info.size < 0) std::abort();  // such entries are skipped
    }
}

void FuzzParsers::ProgressList(std::string_view input) {
    // The progress list as read from the staging folder, against a manifest read from the same bytes.
    const std::string folder = ScratchDataFolder();
    ABUpdaterBase updater;
    updater.strNewVersion = "1.0.0.1";
    try {
        ABUpdaterBase::LoadMd5List(updater.dicServerList, input);
    } catch (const std::exception&) {
    }
    std::ofstream(folder + "/temp/downloadList.txt", std::ios::binary | std::ios::trunc) << input;
    try {
        updater.LoadDownloadedList();
        updater.dealHotResInfo();
    } catch (const std::invalid_argument&) {
        // A size that is no 32-bit decimal in a listed entry (documented for the manifest reading).
    } catch (const std::out_of_range&) {
    }
}

void FuzzParsers::VersionNumber(std::string_view input) {
    try {
        ABUpdaterBase::VerionNumber(std::string(input));
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
}

void FuzzParsers::Envelope(std::string_view input) {
    try {
        HttpEnvelope::TrimNul(HttpEnvelope::Parse(input, "d805f6b817a555b7ffdb1c21324699ed"));
    } catch (const std::invalid_argument&) {
    }
}

void FuzzParsers::StartupAnswerText(std::string_view input) {
    try {
        StartupAnswer::Parse(input);
    } catch (const StartupAnswerError&) {
    }
}

void FuzzParsers::GameFrameWithCommand(std::string_view input) {
    GameFrame::ReadType(input);
    GameFrame::HasValidChecksum(input);
    const auto payload = GameFrame::ReadPayload(input);
    if (!payload) return;
    Game::CMDMsg message;
    if (message.ParseFromArray(payload->data(), static_cast<int>(payload->size()))) {
        // What the client would send back for it frames again without loss.
        const std::string frame = GameFrame::Encode(GameFrame::kCommandType, message.SerializeAsString());
        if (!GameFrame::HasValidChecksum(frame)) std::abort();
    }
    Game::CMDResult result;
    (void)result.ParseFromArray(payload->data(), static_cast<int>(payload->size()));
}

void FuzzParsers::TableText(std::string_view input) {
    CSVHelper tables;
    const std::string text(input);
    tables.SetTextSource(
        [&text](const std::string&, const std::string&) { return std::optional<std::string>(text); });
    CSVHelper::TextMap map;
    try {
        tables.LoadConfig("Fuzz", map, "ENText", "csv");
    } catch (const std::exception&) {
        // The table errors a damaged table raises.
    }
    try {
        ConfigReader_Csv::Str2IntArr(text);
    } catch (const std::exception&) {
    }
}

void FuzzParsers::Lz4Payload(std::string_view input) {
    // The stored original size first (as a bundle entry records it), capped like a sane entry, then the
    // block.
    if (input.size() < 4) return;
    uint32_t size = 0;
    std::memcpy(&size, input.data(), 4);
    size %= 1u << 20;
    try {
        const std::string bytes = platform::Lz4Block::Decompress(input.substr(4), size);
        if (bytes.size() != size) std::abort();
    } catch (const std::invalid_argument&) {
    }
}

void FuzzParsers::Template(std::string_view input) {
    try {
        platform::SceneObject* object = platform::TemplateReader::ReadTemplate(input, "fuzz");
        if (object != nullptr) platform::Object::DestroyImmediate(object);
    } catch (const platform::TemplateError&) {
    }
}

void FuzzParsers::WorldCommand(std::string_view input) {
    // The game server's world reads commands from any client: lines are the command's texts, the
    // first byte picks the command. A login comes first so orders reach the way parser.
    if (input.empty()) return;
    static constexpr std::int32_t kCommands[] = {100, 901, 951, 150};
    devserver::CmdMsgFields command{kCommands[static_cast<unsigned char>(input[0]) % 4], {}};
    std::string_view rest = input.substr(1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        command.messages.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    devserver::GameWorld world(1);
    (void)world.Answer(1, {100, {"fuzz"}}, 0);
    const auto frames = world.Answer(1, command, 0);
    if (!frames || frames->empty()) std::abort();  // every world command is answered
    for (const auto& frame : *frames) {
        if (!GameFrame::HasValidChecksum(frame)) std::abort();
    }
}

void FuzzParsers::LuaDecode(std::string_view input) {
    static DecodeState state;
    const google::protobuf::Descriptor* type = nullptr;
    if (!input.empty() && input.front() == '#') {
        const size_t end = input.find('\n');
        if (end == std::string_view::npos) return;
        const std::string name(input.substr(1, end - 1));
        for (const auto* known : state.types) {
            if (known->full_name() == name) type = known;
        }
        if (type == nullptr) return;
        input.remove_prefix(end + 1);
    } else if (!input.empty()) {
        type = state.types[static_cast<unsigned char>(input.front()) % state.types.size()];
        input.remove_prefix(1);
    } else {
        return;
    }
    // The runtime logs each string it refuses for bad UTF-8.
    const google::protobuf::LogSilencer quiet;
    const std::string difference = test::LuaDecodeOracle::Compare(state.L, *type, input);
    // libFuzzer looks for leaks whenever an input leaves more blocks allocated than it found: collecting
    // the tables each input made keeps that look for real leaks only.
    lua_gc(state.L, LUA_GCCOLLECT);
    if (!difference.empty()) {
        std::fprintf(stderr, "%s: the direct decoder differs: %s\n", type->full_name().c_str(),
                     difference.c_str());
        std::abort();
    }
}

}  // namespace slg::testing
