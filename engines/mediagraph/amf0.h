// AMF0, the value encoding of RTMP messages and FLV script tags: each value is a type marker and
// big-endian data. Only writing is needed here: the writer turns the host's commands and
// metadata into messages for its streams and files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace haldor::mediagraph::amf0 {

using Bytes = std::vector<std::uint8_t>;

// The longest name an object or array entry may have (its length is 16 bits).
constexpr std::size_t kMaxKeyBytes = 0xFFFF;

void WriteNumber(Bytes& out, double value);
void WriteBoolean(Bytes& out, bool value);
// A UTF-8 string; a long string marker when it is longer than 16 bits can count.
void WriteString(Bytes& out, std::string_view utf8);
void WriteNull(Bytes& out);
void WriteUndefined(Bytes& out);

// Objects and ECMA arrays are a start, then for each entry WriteKey followed by its value, then
// WriteObjectEnd. False (nothing written) for a key longer than kMaxKeyBytes.
void WriteObjectStart(Bytes& out);
void WriteEcmaArrayStart(Bytes& out, std::uint32_t count);
bool WriteKey(Bytes& out, std::string_view utf8);
void WriteObjectEnd(Bytes& out);
// A strict array: the start, then `count` values.
void WriteStrictArrayStart(Bytes& out, std::uint32_t count);

}  // namespace haldor::mediagraph::amf0
