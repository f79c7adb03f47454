// Version resources (VS_VERSIONINFO blocks) made in tests: blocks of {length, value length,
// kind, key, value, children}, each part on a four-byte boundary. Test code only.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace haldor::picture::testing {

using VersionBytes = std::vector<BYTE>;

inline void PadVersionBytes(VersionBytes& bytes) {
    while (bytes.size() % 4 != 0) {
        bytes.push_back(0);
    }
}

// One block: key, kind (1 text, 0 binary), value bytes, the value length as the header states
// it, and the children.
inline VersionBytes VersionBlock(const std::u16string& key, WORD kind, const VersionBytes& value,
                                 WORD valueLength, const std::vector<VersionBytes>& children = {}) {
    VersionBytes bytes(6, 0);
    for (char16_t c : key) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    PadVersionBytes(bytes);
    bytes.insert(bytes.end(), value.begin(), value.end());
    PadVersionBytes(bytes);
    for (const VersionBytes& child : children) {
        bytes.insert(bytes.end(), child.begin(), child.end());
    }
    const auto put = [&bytes](std::size_t at, WORD word) { std::memcpy(&bytes[at], &word, 2); };
    put(0, static_cast<WORD>(bytes.size()));
    put(2, valueLength);
    put(4, kind);
    return bytes;
}

// A text value with its terminating zero.
inline VersionBytes VersionText(const std::u16string& key, const std::u16string& text) {
    VersionBytes value;
    for (char16_t c : text + u'\0') {
        value.push_back(static_cast<BYTE>(c));
        value.push_back(static_cast<BYTE>(c >> 8));
    }
    return VersionBlock(key, 1, value, static_cast<WORD>(text.size() + 1));
}

// A version resource whose string tables hold `tables` (language and code page as eight digits,
// each with its file version), with a translation of 0409/04B0 when asked.
inline VersionBytes VersionResource(
    const std::vector<std::pair<std::u16string, std::u16string>>& tables, bool withTranslation) {
    std::vector<VersionBytes> strings;
    for (const auto& [table, fileVersion] : tables) {
        strings.push_back(
            VersionBlock(table, 1, {}, 0, {VersionText(u"FileVersion", fileVersion)}));
    }
    std::vector<VersionBytes> children{VersionBlock(u"StringFileInfo", 1, {}, 0, strings)};
    if (withTranslation) {
        children.push_back(
            VersionBlock(u"VarFileInfo", 1, {}, 0,
                         {VersionBlock(u"Translation", 0, {0x09, 0x04, 0xB0, 0x04}, 4)}));
    }
    return VersionBlock(u"VS_VERSION_INFO", 0, VersionBytes(52, 0xAB), 52, children);
}

}  // namespace haldor::picture::testing
