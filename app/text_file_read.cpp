#include "app/text_file_read.h"

#include <string>
#include <string_view>

#include "platform/files/file_read.h"
#include "platform/files/path_canonical.h"
#include "platform/text/convert.h"

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

// UTF-32 units, `bigEndian` or not, after a 4-byte mark.
std::u16string DecodeUtf32(const BYTE* bytes, int count, bool bigEndian) {
    std::u16string text;
    const int units = count / 4;
    text.reserve(static_cast<std::size_t>(units));
    for (int i = 0; i < units; ++i) {
        const BYTE* unit = bytes + static_cast<std::ptrdiff_t>(i) * 4;
        const char32_t value = bigEndian ? (char32_t{unit[0]} << 24) | (char32_t{unit[1]} << 16) |
                                               (char32_t{unit[2]} << 8) | char32_t{unit[3]}
                                         : (char32_t{unit[3]} << 24) | (char32_t{unit[2]} << 16) |
                                               (char32_t{unit[1]} << 8) | char32_t{unit[0]};
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            text.push_back(kReplacementCharacter);
        } else if (value > 0xFFFF) {
            const char32_t offset = value - 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(value));
        }
    }
    return text;
}

// UTF-16 units, `bigEndian` or not, after a 2-byte mark.
std::u16string DecodeUtf16(const BYTE* bytes, int count, bool bigEndian) {
    std::u16string text;
    const int units = count / 2;
    text.reserve(static_cast<std::size_t>(units));
    for (int i = 0; i < units; ++i) {
        const BYTE* unit = bytes + static_cast<std::ptrdiff_t>(i) * 2;
        const BYTE high = bigEndian ? unit[0] : unit[1];
        const BYTE low = bigEndian ? unit[1] : unit[0];
        text.push_back(static_cast<char16_t>((high << 8) | low));
    }
    return text;
}

std::u16string DecodeUtf8(const BYTE* bytes, int count) {
    return Utf8ToUtf16(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)));
}

bool StartsWithBytes(const BYTE* bytes, int count, std::initializer_list<BYTE> mark) {
    if (count < static_cast<int>(mark.size())) {
        return false;
    }
    int i = 0;
    for (const BYTE expected : mark) {
        if (bytes[i++] != expected) {
            return false;
        }
    }
    return true;
}

}  // namespace

void DecodeTextBytes(CString& text, const BYTE* bytes, int count) {
    text.Empty();
    if (bytes == nullptr || count <= 0) {
        return;
    }
    std::u16string decoded;
    if (StartsWithBytes(bytes, count, {0xFF, 0xFE, 0x00, 0x00})) {
        decoded = DecodeUtf32(bytes + 4, count - 4, false);
    } else if (StartsWithBytes(bytes, count, {0x00, 0x00, 0xFE, 0xFF})) {
        decoded = DecodeUtf32(bytes + 4, count - 4, true);
    } else if (StartsWithBytes(bytes, count, {0xEF, 0xBB, 0xBF})) {
        decoded = DecodeUtf8(bytes + 3, count - 3);
    } else if (StartsWithBytes(bytes, count, {0xFE, 0xFF})) {
        decoded = DecodeUtf16(bytes + 2, count - 2, true);
    } else if (StartsWithBytes(bytes, count, {0xFF, 0xFE})) {
        decoded = DecodeUtf16(bytes + 2, count - 2, false);
    } else {
        decoded = DecodeUtf8(bytes, count);
    }
    const std::size_t end = decoded.find(u'\0');
    if (end != std::u16string::npos) {
        decoded.resize(end);
    }
    text = CString(std::move(decoded));
}

HRESULT ReadTextFile(const CString& baseFolder, CString& text, const CString& fileName) {
    const CString path =
        haldor::files::IsRelativePath(fileName.str()) ? baseFolder + u"\\" + fileName : fileName;
    std::string bytes;
    const HRESULT result = haldor::files::ReadWholeFile(path.str(), kMaxTextFileBytes, &bytes);
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(result)) {
        return result;
    }
    DecodeTextBytes(text, reinterpret_cast<const BYTE*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return S_OK;
}
