// FuzzParsers: the parsers as the program calls them, with their documented errors allowed.
#include "FuzzParsers.h"

#include "Game.pb.h"
#include "devserver/GameWorld.h"
#include "hotupdate/ABUpdaterBase.h"
#include "hotupdate/ManifestMap.h"
#include "net/GameFrame.h"
#include "platform/base/Application.h"
#include "platform/codec/Lz4Block.h"
#include "platform/core/Object.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateReader.h"
#include "shell/config/CSVHelper.h"
#include "shell/config/ConfigReader_Csv.h"
#include "startup/HttpEnvelope.h"
#include "startup/StartupAnswer.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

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

}  // namespace slg::testing
