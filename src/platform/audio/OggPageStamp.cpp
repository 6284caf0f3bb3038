// OggPageStamp: walks the pages (27-byte header, segment table, body) and patches serial and CRC.
#include "platform/audio/OggPageStamp.h"

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace slg::platform {
namespace {

// Loads a whole Ogg file into memory, steps through it page by page, and writes it back with a new
// serial and a matching checksum in every page. PageSize measures and validates each page before
// anything in it is touched, so the walk advances only over whole pages. The file is reopened for
// writing after the last page has passed, so a malformed file throws and stays as it was on disk.
constexpr size_t kHeaderSize = 27;
constexpr size_t kSerialOffset = 14;
constexpr size_t kChecksumOffset = 22;
constexpr size_t kSegmentCountOffset = 26;

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, not reflected, zero start, no final xor.
const std::array<uint32_t, 256>& ChecksumTable() {
    // Built on the first call and shared afterwards. Entry i is the remainder of byte i placed in
    // the top eight bits, which is why PageChecksum can consume one byte per lookup.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

uint32_t PageChecksum(const uint8_t* page, size_t size) {
    const auto& table = ChecksumTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) & 0xff) ^ page[i]];
    return crc;
}

// Shifts rather than copying memory, so the byte order doesn't depend on the host: 0x11223344 is
// stored as 44 33 22 11.
void PutLittleEndian32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The size of the page starting at `offset`, or 0 when the bytes there are not a whole page.
size_t PageSize(const std::vector<uint8_t>& bytes, size_t offset) {
    // Needs offset <= bytes.size(), since the unsigned subtraction would wrap otherwise;
    // SetSerial's loop condition ensures it.
    if (bytes.size() - offset < kHeaderSize) return 0;
    const uint8_t* header = bytes.data() + offset;
    if (header[0] != 'O' || header[1] != 'g' || header[2] != 'g' || header[3] != 'S') return 0;
    const size_t segments = header[kSegmentCountOffset];
    if (bytes.size() - offset < kHeaderSize + segments) return 0;
    size_t body = 0;
    // Each table entry is a segment length of 0 to 255. Two entries of 255 and 10 give a 265-byte
    // body and a page of 27 + 2 + 265 = 294 bytes.
    for (size_t i = 0; i < segments; ++i) body += header[kHeaderSize + i];
    const size_t size = kHeaderSize + segments + body;
    return bytes.size() - offset < size ? 0 : size;
}

}  // namespace

void OggPageStamp::SetSerial(const std::string& path, uint32_t serial) {
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error(path + ": cannot read");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (size_t offset = 0; offset < bytes.size();) {
        const size_t size = PageSize(bytes, offset);
        if (size == 0) throw std::runtime_error(path + ": not an Ogg page at byte " + std::to_string(offset));
        uint8_t* page = bytes.data() + offset;
        PutLittleEndian32(page + kSerialOffset, serial);
        // The checksum covers the whole page, its own field included, and is defined with that
        // field zero. The serial must already be in place, or the sum would describe the old one.
        PutLittleEndian32(page + kChecksumOffset, 0);
        PutLittleEndian32(page + kChecksumOffset, PageChecksum(page, size));
        offset += size;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error(path + ": cannot write");
}

}  // namespace slg::platform
