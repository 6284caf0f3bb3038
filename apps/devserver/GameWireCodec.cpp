// GameWireCodec: CodedInputStream / CodedOutputStream over the protobuf runtime.
#include "devserver/GameWireCodec.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>

namespace slg::devserver {

namespace {

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;
using google::protobuf::io::StringOutputStream;

// Writes and reads two protobuf messages field by field with the runtime's coded streams, without
// generated classes. The encoders share Encode, which owns the output streams, and leave out
// scalars that are zero. The decoders loop over tags, take the fields whose number and wire type
// both match, skip the others, and accept the result only if the input was used up to its last
// byte. Fields may arrive in any order, and a repeated scalar keeps its last value.
constexpr int kCmd = 1;
constexpr int kMessage = 2;
// The same number as kMessage, which is no clash because the two belong to different messages.
constexpr int kStatus = 2;
constexpr int kMsgTime = 3;
constexpr int kCommonMsg = 30;

constexpr std::uint32_t Tag(int field, WireFormatLite::WireType type) {
    // The low three bits hold the wire type. Field 1 as a varint gives 8, one byte on the wire;
    // field 30 length-delimited gives 30 * 8 + 2 = 242, which takes two bytes as a varint.
    return (static_cast<std::uint32_t>(field) << 3) | static_cast<std::uint32_t>(type);
}

void WriteString(CodedOutputStream& out, int field, std::string_view text) {
    out.WriteTag(Tag(field, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
    out.WriteVarint32(static_cast<std::uint32_t>(text.size()));
    out.WriteRaw(text.data(), static_cast<int>(text.size()));
}

bool ReadString(CodedInputStream& in, std::string& out) {
    std::uint32_t length = 0;
    // Fails when the length runs past the bytes that remain, so a truncated string is reported and
    // not shortened.
    return in.ReadVarint32(&length) && in.ReadString(&out, static_cast<int>(length));
}

// Reads one map<string,string> entry message.
bool ReadStringPair(CodedInputStream& in, std::pair<std::string, std::string>& entry) {
    std::uint32_t length = 0;
    if (!in.ReadVarint32(&length)) return false;
    // Inside the limit ReadTag returns 0 at the end of the entry, which ends the loop there
    // instead of reading on into the next field of the outer message.
    const auto limit = in.PushLimit(static_cast<int>(length));
    while (std::uint32_t tag = in.ReadTag()) {
        const int field = WireFormatLite::GetTagFieldNumber(tag);
        const auto type = WireFormatLite::GetTagWireType(tag);
        // A missing key or value stays an empty string, and a repeated one replaces the earlier.
        if (field == 1 && type == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
            if (!ReadString(in, entry.first)) return false;
        } else if (field == 2 && type == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
            if (!ReadString(in, entry.second)) return false;
        } else if (!WireFormatLite::SkipField(&in, tag)) {
            return false;
        }
    }
    // Tells a proper end at the limit from a stop at a bad tag. It must be asked before PopLimit,
    // which clears that state.
    const bool whole = in.ConsumedEntireMessage();
    in.PopLimit(limit);
    return whole;
}

template <typename Fill>
std::string Encode(Fill fill) {
    std::string bytes;
    {
        // The streams need this inner scope: the coded stream hands back its unused buffer space
        // when destroyed, and only then does the string have its final length.
        StringOutputStream stream(&bytes);
        CodedOutputStream out(&stream);
        fill(out);
    }
    return bytes;
}

}  // namespace

std::string GameWireCodec::EncodeCmdMsg(const CmdMsgFields& message) {
    return Encode([&](CodedOutputStream& out) {
        if (message.cmd != 0) {
            out.WriteTag(Tag(kCmd, WireFormatLite::WIRETYPE_VARINT));
            // Negative values are widened to 64 bits and take ten bytes, as protobuf does for
            // enums and int32.
            out.WriteVarint32SignExtended(message.cmd);
        }
        for (const auto& text : message.messages) WriteString(out, kMessage, text);
    });
}

// The bytes 08 73 give cmd 115 and no messages. Empty input is valid as well and gives cmd 0,
// matching the encoder, which omits a zero.
std::optional<CmdMsgFields> GameWireCodec::DecodeCmdMsg(std::string_view bytes) {
    CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    CmdMsgFields message;
    while (std::uint32_t tag = in.ReadTag()) {
        const int field = WireFormatLite::GetTagFieldNumber(tag);
        const auto type = WireFormatLite::GetTagWireType(tag);
        if (field == kCmd && type == WireFormatLite::WIRETYPE_VARINT) {
            std::uint32_t value = 0;
            if (!in.ReadVarint32(&value)) return std::nullopt;
            // ReadVarint32 drops the upper bits of a ten-byte varint, so the cast brings a
            // negative number back unchanged.
            message.cmd = static_cast<std::int32_t>(value);
        } else if (field == kMessage && type == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
            std::string text;
            if (!ReadString(in, text)) return std::nullopt;
            message.messages.push_back(std::move(text));
        } else if (!WireFormatLite::SkipField(&in, tag)) {
            // Reached only when a field cannot be skipped whole, for example because it is cut
            // short. A known number with another wire type is skipped like an unknown field.
            return std::nullopt;
        }
    }
    // The loop also ends on a zero tag, so reaching its end proves nothing; both the clean end and
    // the position must confirm that no bytes are left.
    if (!in.ConsumedEntireMessage() || in.CurrentPosition() != static_cast<int>(bytes.size()))
        return std::nullopt;
    return message;
}

std::string GameWireCodec::EncodeCmdResult(const CmdResultFields& result) {
    return Encode([&](CodedOutputStream& out) {
        if (result.cmd != 0) {
            out.WriteTag(Tag(kCmd, WireFormatLite::WIRETYPE_VARINT));
            out.WriteVarint32SignExtended(result.cmd);
        }
        if (result.status != 0) {
            out.WriteTag(Tag(kStatus, WireFormatLite::WIRETYPE_VARINT));
            out.WriteVarint32SignExtended(result.status);
        }
        if (result.msgTime != 0) {
            out.WriteTag(Tag(kMsgTime, WireFormatLite::WIRETYPE_VARINT));
            out.WriteVarint64(static_cast<std::uint64_t>(result.msgTime));
        }
        for (const auto& [key, value] : result.commonMsg) {
            // Map entries are messages of their own: key as field 1, value as field 2, both written.
            const std::size_t entrySize =
                1 + CodedOutputStream::VarintSize32(static_cast<std::uint32_t>(key.size())) + key.size() + 1 +
                CodedOutputStream::VarintSize32(static_cast<std::uint32_t>(value.size())) + value.size();
            // The size goes ahead of the entry and must match what the two WriteString calls
            // produce, each with a one-byte tag. Key "0" with value "ab" gives 1 + 1 + 1 + 1 + 1 +
            // 2 = 7, so the whole field takes 2 + 1 + 7 = 10 bytes.
            out.WriteTag(Tag(kCommonMsg, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
            out.WriteVarint32(static_cast<std::uint32_t>(entrySize));
            // Written even when empty, unlike the scalars above; entrySize counts the tag and
            // length bytes in either case.
            WriteString(out, 1, key);
            WriteString(out, 2, value);
        }
    });
}

std::optional<CmdResultFields> GameWireCodec::DecodeCmdResult(std::string_view bytes) {
    CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    CmdResultFields result;
    while (std::uint32_t tag = in.ReadTag()) {
        const int field = WireFormatLite::GetTagFieldNumber(tag);
        const auto type = WireFormatLite::GetTagWireType(tag);
        std::uint32_t value32 = 0;
        std::uint64_t value64 = 0;
        if (field == kCmd && type == WireFormatLite::WIRETYPE_VARINT) {
            if (!in.ReadVarint32(&value32)) return std::nullopt;
            result.cmd = static_cast<std::int32_t>(value32);
        } else if (field == kStatus && type == WireFormatLite::WIRETYPE_VARINT) {
            if (!in.ReadVarint32(&value32)) return std::nullopt;
            result.status = static_cast<std::int32_t>(value32);
        } else if (field == kMsgTime && type == WireFormatLite::WIRETYPE_VARINT) {
            if (!in.ReadVarint64(&value64)) return std::nullopt;
            // The cast keeps all 64 bits, so a negative time survives the round trip.
            result.msgTime = static_cast<std::int64_t>(value64);
        } else if (field == kCommonMsg && type == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
            std::pair<std::string, std::string> entry;
            if (!ReadStringPair(in, entry)) return std::nullopt;
            // Entries keep their wire order, and duplicate keys are all kept, where a protobuf map
            // would merge them.
            result.commonMsg.push_back(std::move(entry));
        } else if (!WireFormatLite::SkipField(&in, tag)) {
            return std::nullopt;
        }
    }
    if (!in.ConsumedEntireMessage() || in.CurrentPosition() != static_cast<int>(bytes.size()))
        return std::nullopt;
    return result;
}

}  // namespace slg::devserver
