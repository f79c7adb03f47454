#include "engines/mediagraph/amf0.h"

#include <bit>

namespace haldor::mediagraph::amf0 {
namespace {

enum Marker : std::uint8_t {
    kNumber = 0x00,
    kBoolean = 0x01,
    kString = 0x02,
    kObject = 0x03,
    kNull = 0x05,
    kUndefined = 0x06,
    kEcmaArray = 0x08,
    kObjectEnd = 0x09,
    kStrictArray = 0x0A,
    kLongString = 0x0C,
};

void WriteBigEndian(Bytes& out, std::uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void WriteText(Bytes& out, std::string_view utf8, int lengthBytes) {
    WriteBigEndian(out, utf8.size(), lengthBytes);
    out.insert(out.end(), utf8.begin(), utf8.end());
}

}  // namespace

void WriteNumber(Bytes& out, double value) {
    out.push_back(kNumber);
    WriteBigEndian(out, std::bit_cast<std::uint64_t>(value), 8);
}

void WriteBoolean(Bytes& out, bool value) {
    out.push_back(kBoolean);
    out.push_back(value ? 1 : 0);
}

void WriteString(Bytes& out, std::string_view utf8) {
    if (utf8.size() <= kMaxKeyBytes) {
        out.push_back(kString);
        WriteText(out, utf8, 2);
    } else {
        out.push_back(kLongString);
        WriteText(out, utf8, 4);
    }
}

void WriteNull(Bytes& out) {
    out.push_back(kNull);
}

void WriteUndefined(Bytes& out) {
    out.push_back(kUndefined);
}

void WriteObjectStart(Bytes& out) {
    out.push_back(kObject);
}

void WriteEcmaArrayStart(Bytes& out, std::uint32_t count) {
    out.push_back(kEcmaArray);
    WriteBigEndian(out, count, 4);
}

bool WriteKey(Bytes& out, std::string_view utf8) {
    if (utf8.size() > kMaxKeyBytes) {
        return false;
    }
    WriteText(out, utf8, 2);
    return true;
}

void WriteObjectEnd(Bytes& out) {
    // An empty key, then the end marker.
    WriteBigEndian(out, 0, 2);
    out.push_back(kObjectEnd);
}

void WriteStrictArrayStart(Bytes& out, std::uint32_t count) {
    out.push_back(kStrictArray);
    WriteBigEndian(out, count, 4);
}

}  // namespace haldor::mediagraph::amf0
