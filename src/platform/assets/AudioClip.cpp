// AudioClip: RIFF chunk walking for WAVE, Ogg page walking (with CRC checks) for Vorbis.
#include "platform/assets/AudioClip.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include <array>
#include <cstring>

#include "platform/assets/AssetError.h"

namespace slg::platform {

namespace {
// Reads the sample count, channels and rate of a sound from its file headers, without decoding
// audio. Decode looks at the first four bytes and hands the data to the WAVE or the Ogg reader,
// which checks the headers and then moves the whole encoded file into the new clip. The Ogg reader
// takes its pages through ReadOggPage, which checks bounds and checksum before returning. Numbers
// are put together byte by byte, so neither the alignment of the data nor the byte order of the
// machine matters.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Starts at the highest byte and shifts down. Eight 0xFF bytes give -1, which DecodeOgg relies on
// to skip pages without a position.
int64_t Le64(const uint8_t* p) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
    return static_cast<int64_t>(value);
}

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, no reflection, initial value 0, computed
// with the checksum field zeroed.
uint32_t OggCrc(const uint8_t* data, size_t size) {
    // Built on the first call and shared afterwards; entry i is the remainder of byte i after
    // eight shift steps.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        // Bytes 22 to 25 hold the stored checksum and count as zero, as they did when it was
        // computed.
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : data[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

// bodyOffset counts from the start of the file, not of the page; totalSize covers header, segment
// table and body, so adding it to the page start gives the next page.
struct OggPage {
    int64_t granule = 0;
    uint32_t serial = 0;
    size_t bodyOffset = 0;
    size_t bodySize = 0;
    size_t totalSize = 0;
};

// The offset must not be beyond the end of the bytes, since the remaining size is an unsigned
// subtraction. The checks go from the fixed 27-byte header to the segment table to the body, each
// one covering the bytes that the next step reads.
OggPage ReadOggPage(const std::vector<uint8_t>& bytes, size_t at, const std::string& name) {
    if (bytes.size() - at < 27 || std::memcmp(bytes.data() + at, "OggS", 4) != 0 || bytes[at + 4] != 0) {
        throw AssetError(name + ": damaged Ogg page at offset " + std::to_string(at));
    }
    OggPage page;
    page.granule = Le64(bytes.data() + at + 6);
    page.serial = Le32(bytes.data() + at + 14);
    const size_t segments = bytes[at + 26];
    if (bytes.size() - at < 27 + segments) throw AssetError(name + ": truncated Ogg page");
    // The body length is the sum of the segment table: two entries of 255 and 45 give a body of
    // 300 bytes at page offset 29 and a total size of 329.
    for (size_t i = 0; i < segments; ++i) page.bodySize += bytes[at + 27 + i];
    page.bodyOffset = at + 27 + segments;
    page.totalSize = 27 + segments + page.bodySize;
    if (bytes.size() - at < page.totalSize) throw AssetError(name + ": truncated Ogg page");
    if (OggCrc(bytes.data() + at, page.totalSize) != Le32(bytes.data() + at + 22)) {
        throw AssetError(name + ": Ogg page checksum mismatch at offset " + std::to_string(at));
    }
    return page;
}
}  // namespace

// Stores the facts as given; the decoders have to reject bad channels and rates before they get
// here.
AudioClip::AudioClip(std::string name, std::vector<uint8_t> bytes, Encoding encoding, int64_t samples,
                     int channels, int frequency)
    : Asset(std::move(name)),
      bytes_(std::move(bytes)),
      encoding_(encoding),
      samples_(samples),
      channels_(channels),
      frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& name, std::vector<uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(name, std::move(bytes));
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(name, std::move(bytes));
    throw AssetError(name + ": neither a WAVE nor an Ogg Vorbis file");
}

// Checks the signature again because it can be called without going through Decode.
std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::string& name, std::vector<uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw AssetError(name + ": not a RIFF/WAVE file");
    }
    int channels = 0, frequency = 0, blockAlign = 0;
    // -1 means the chunk has not been seen, which keeps an empty data chunk apart from a missing
    // one.
    int64_t dataSize = -1, factSamples = -1;
    for (size_t at = 12; bytes.size() - at >= 8;) {
        const uint8_t* chunk = bytes.data() + at;
        const uint64_t size = Le32(chunk + 4);
        const size_t body = at + 8;
        const uint64_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 14 of the chunk body, within the 16 bytes required
            // here.
            if (size < 16 || available < 16) throw AssetError(name + ": short WAVE format chunk");
            channels = Le16(bytes.data() + body + 2);
            frequency = static_cast<int>(Le32(bytes.data() + body + 4));
            blockAlign = Le16(bytes.data() + body + 12);
        } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4 && available >= 4) {
            factSamples = Le32(bytes.data() + body);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A streamed writer may leave the size open (0xFFFFFFFF); the data then runs to the end.
            dataSize = static_cast<int64_t>(size > available ? available : size);
        }
        if (size > available) break;
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    // The values are still 0 when no format chunk was found, and a rate above 2147483647 has
    // turned negative in the cast. This also keeps the division below from dividing by zero.
    if (channels <= 0 || frequency <= 0 || blockAlign <= 0) throw AssetError(name + ": WAVE file without a usable format chunk");
    if (dataSize < 0) throw AssetError(name + ": WAVE file without a data chunk");
    // A count from the fact chunk wins, since in compressed data a block is not one sample.
    // Otherwise 176400 data bytes with a block size of 4 give 44100 samples per channel.
    const int64_t samples = factSamples >= 0 ? factSamples : dataSize / blockAlign;
    // The constructor is private, so std::make_shared cannot call it.
    return std::shared_ptr<AudioClip>(new AudioClip(name, std::move(bytes), Encoding::Wav, samples, channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::DecodeOgg(const std::string& name, std::vector<uint8_t> bytes) {
    const OggPage first = ReadOggPage(bytes, 0, name);
    // The first packet of a Vorbis stream is its identification header: type 1, "vorbis", version 0,
    // channels, sample rate.
    const uint8_t* id = bytes.data() + first.bodyOffset;
    // The size test comes first because the fields up to byte 15 of the packet are read through
    // this pointer.
    if (first.bodySize < 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || Le32(id + 7) != 0) {
        throw AssetError(name + ": Ogg stream without a Vorbis identification header");
    }
    const int channels = id[11];
    const int frequency = static_cast<int>(Le32(id + 12));
    if (channels <= 0 || frequency <= 0) throw AssetError(name + ": Vorbis header with no channels or rate");
    // The granule position of the stream's last page is its total sample count per channel.
    int64_t lastGranule = 0;
    // Each page is at least 27 bytes long, so the loop always advances. Damage in a later page or
    // stray bytes after the last one make the whole decode fail.
    for (size_t at = 0; at < bytes.size();) {
        const OggPage page = ReadOggPage(bytes, at, name);
        // Pages of other streams in the file are ignored, and so is a granule of -1, which marks a
        // page on which no packet ends.
        if (page.serial == first.serial && page.granule >= 0) lastGranule = page.granule;
        at += page.totalSize;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(name, std::move(bytes), Encoding::OggVorbis, lastGranule, channels, frequency));
}

void RegisterAudioClip() {
    Reflect::Class<AudioClip>("AudioClip")
        .Base<Asset>()
        .Property("length", &AudioClip::length)
        .Property("samples", &AudioClip::samples)
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency);
}

}  // namespace slg::platform
