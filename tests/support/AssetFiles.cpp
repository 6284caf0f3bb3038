// AssetFiles: builders for the small real files the asset tests pack and load.
#include "support/AssetFiles.h"

#include <stb/stb_image_write.h>

#include <array>
#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/assets/BundleArchiveWriter.h"

namespace slg::test {

// Makes the temporary folders and small files that tests work on. The builders assemble a format
// in memory as Bytes, mostly through PutLe, and return it; WriteFile and WriteBundle then put
// bytes on disk, creating the parent folders first. A TempFolder owns its directory, so paths made
// from it are good only while it lives.
TempFolder::TempFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("slg-test-" + std::to_string(random()) + std::to_string(attempt));
        // create_directory returns false for a folder that already exists, so true means this
        // object made it and may later delete it; otherwise another name is tried.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
    // With an error_code, remove_all reports a failed deletion here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers both steps: a failed open leaves the stream in a failed state, and the
    // write then does nothing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, ToBytes(text));
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // istreambuf_iterator takes raw bytes and skips no whitespace; an empty file gives an empty
    // vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Writes the low byte first: 0x51A7 in 4 bytes becomes A7 51 00 00. bytes must not exceed 8, the
// width of value.
void PutLe(Bytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The Ogg form of CRC-32 runs from the top bit down, starts at 0 and has no final inversion, so a
// common zlib-style CRC-32 would not match.
uint32_t OggCrc(const Bytes& page) {
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : (crc << 1);
    }
    return crc;
}

Bytes OggPage(const Bytes& packet, int64_t granule, uint32_t sequence, uint8_t flags) {
    Bytes page = {'O', 'g', 'g', 'S', 0, flags};
    PutLe(page, static_cast<uint64_t>(granule), 8);
    PutLe(page, 0x51A7u, 4);  // stream serial
    PutLe(page, sequence, 4);
    PutLe(page, 0, 4);  // checksum, filled below
    // A packet is described by lengths of 255 and a last one below 255 that ends it: 300 bytes
    // give 255, 45, and exactly 255 bytes give 255, 0. The count of lengths must fit one byte, so
    // a packet may hold at most 65024 bytes.
    size_t left = packet.size();
    Bytes lacing;
    while (left >= 255) lacing.push_back(255), left -= 255;
    lacing.push_back(static_cast<uint8_t>(left));
    page.push_back(static_cast<uint8_t>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), packet.begin(), packet.end());
    // The sum covers the whole page with the checksum field still zero, so it comes after the
    // packet is added and before the field is filled. The field starts at 4 + 1 + 1 + 8 + 4 + 4 =
    // 22.
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return page;
}
}  // namespace

Bytes MakePng(int width, int height, uint32_t (*colour)(int x, int y)) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        // colour gives 0xRRGGBBAA; swapping the bytes before the little-endian write puts red
        // first, so 0x11223344 is stored as 11 22 33 44.
        for (int x = 0; x < width; ++x) PutLe(pixels, __builtin_bswap32(colour(x, y)), 4);
    }
    Bytes png;
    stbi_write_png_to_func(Append, &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

Bytes SolidPng(int width, int height, uint32_t rgba) {
    // MakePng takes a plain function pointer, which a capturing lambda cannot become, so the
    // colour travels through this variable. Being per thread, it is not overwritten by a call on
    // another thread.
    static thread_local uint32_t fill = 0;
    fill = rgba;
    return MakePng(width, height, [](int, int) { return fill; });
}

Bytes MakeWav(int channels, int rate, int frames) {
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
    Bytes wav = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8 leading bytes: 100 stereo frames hold 400 data bytes, so
    // this is 436 in a file of 444.
    PutLe(wav, 36 + dataSize, 4);
    for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(c));
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2);  // PCM
    PutLe(wav, static_cast<uint64_t>(channels), 2);
    PutLe(wav, static_cast<uint64_t>(rate), 4);
    PutLe(wav, static_cast<uint64_t>(rate * channels * 2), 4);
    PutLe(wav, static_cast<uint64_t>(channels * 2), 2);
    PutLe(wav, 16, 2);
    for (char c : std::string("data")) wav.push_back(static_cast<uint8_t>(c));
    PutLe(wav, dataSize, 4);
    wav.resize(wav.size() + dataSize, 0);
    return wav;
}

// Builds four pages: two headers, then two audio pages ending at samples / 2 and samples. Flag
// 0x02 marks the first page and 0x04 the last. A reader that takes the length from the last
// granule gets samples / rate, so 88200 at 44100 is 2 seconds. There is no setup header and the
// audio is filler, so the stream cannot be decoded.
Bytes MakeOggVorbis(int channels, int rate, int64_t samples) {
    Bytes identification = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    PutLe(identification, 0, 4);  // version
    identification.push_back(static_cast<uint8_t>(channels));
    PutLe(identification, static_cast<uint64_t>(rate), 4);
    PutLe(identification, 0, 4);       // bitrate maximum
    PutLe(identification, 128000, 4);  // bitrate nominal
    PutLe(identification, 0, 4);       // bitrate minimum
    identification.push_back(0xB8);    // block sizes 256 / 2048
    identification.push_back(1);       // framing
    Bytes comment = {3, 'v', 'o', 'r', 'b', 'i', 's', 4, 0, 0, 0, 't', 'e', 's', 't', 0, 0, 0, 0, 1};
    Bytes audio(300, 0x55);
    Bytes ogg = OggPage(identification, 0, 0, 0x02);
    for (const Bytes& page :
         {OggPage(comment, 0, 1, 0), OggPage(audio, samples / 2, 2, 0), OggPage(audio, samples, 3, 0x04)}) {
        ogg.insert(ogg.end(), page.begin(), page.end());
    }
    return ogg;
}

void WriteBundle(const std::filesystem::path& path, const std::map<std::string, Bytes>& entries) {
    platform::BundleArchiveWriter writer;
    // The map yields its names sorted and without duplicates, so equal entries reach the writer in
    // the same order.
    for (const auto& [name, bytes] : entries) writer.Add(name, bytes);
    std::filesystem::create_directories(path.parent_path());
    writer.WriteTo(path);
}

// A fixed path, returned without checking that the font is installed.
std::filesystem::path LatinFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
std::filesystem::path CjkFontPath() {
    return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

}  // namespace slg::test
