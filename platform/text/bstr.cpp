#include "platform/text/bstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kPrefixSize = sizeof(DWORD);
// The prefix is 32-bit; keep the whole block below 2 GiB like the platform does.
constexpr std::size_t kMaxByteLength = 0x7FFFFFFF - kPrefixSize - sizeof(WCHAR);

char* BlockOf(BSTR bstr) {
    return reinterpret_cast<char*>(bstr) - kPrefixSize;
}

// A block of `byteLength` uninitialised bytes plus its NUL unit; null when too large.
BSTR AllocateBytes(std::uint64_t byteLength) {
    if (byteLength > kMaxByteLength) {
        return nullptr;
    }
    char* block = static_cast<char*>(std::malloc(kPrefixSize + byteLength + sizeof(WCHAR)));
    if (block == nullptr) {
        return nullptr;
    }
    const DWORD prefix = static_cast<DWORD>(byteLength);
    std::memcpy(block, &prefix, kPrefixSize);
    std::memset(block + kPrefixSize + byteLength, 0, sizeof(WCHAR));
    return reinterpret_cast<BSTR>(block + kPrefixSize);
}

BSTR AllocateUnits(const WCHAR* text, UINT length) {
    const std::uint64_t bytes = std::uint64_t{length} * sizeof(WCHAR);
    BSTR bstr = AllocateBytes(bytes);
    if (bstr != nullptr) {
        if (text != nullptr) {
            std::memcpy(bstr, text, bytes);
        } else {
            std::memset(bstr, 0, bytes);
        }
    }
    return bstr;
}

// Units before the NUL; a null text has none.
std::size_t TextLength(const WCHAR* text) {
    return text != nullptr ? std::char_traits<WCHAR>::length(text) : 0;
}

}  // namespace

BSTR SysAllocString(const WCHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t length = TextLength(text);
    return length > UINT32_MAX ? nullptr : AllocateUnits(text, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const WCHAR* text, UINT length) {
    return AllocateUnits(text, length);
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length) {
    BSTR bstr = AllocateBytes(length);
    if (bstr != nullptr) {
        if (bytes != nullptr) {
            std::memcpy(bstr, bytes, length);
        } else {
            std::memset(bstr, 0, length);
        }
    }
    return bstr;
}

INT SysReAllocStringLen(BSTR* bstr, const WCHAR* text, UINT length) {
    if (bstr == nullptr) {
        return FALSE;
    }
    // Allocate before freeing: `text` may point into the old BSTR.
    BSTR replacement = AllocateUnits(text, length);
    if (replacement == nullptr) {
        return FALSE;
    }
    if (text == nullptr && *bstr != nullptr) {
        std::memcpy(replacement, *bstr, std::min(length, SysStringLen(*bstr)) * sizeof(WCHAR));
    }
    SysFreeString(*bstr);
    *bstr = replacement;
    return TRUE;
}

INT SysReAllocString(BSTR* bstr, const WCHAR* text) {
    const std::size_t length = TextLength(text);
    if (length > UINT32_MAX) {
        return FALSE;
    }
    return SysReAllocStringLen(bstr, text, static_cast<UINT>(length));
}

void SysFreeString(BSTR bstr) {
    if (bstr != nullptr) {
        std::free(BlockOf(bstr));
    }
}

UINT SysStringByteLen(BSTR bstr) {
    if (bstr == nullptr) {
        return 0;
    }
    DWORD prefix;
    std::memcpy(&prefix, BlockOf(bstr), kPrefixSize);
    return prefix;
}

UINT SysStringLen(BSTR bstr) {
    return SysStringByteLen(bstr) / sizeof(WCHAR);
}
