#include "platform/picture/version_query.h"

#include <cstring>
#include <string_view>

#include "platform/picture/resources.h"

namespace haldor::picture {
namespace {

constexpr std::size_t kHeaderBytes = 6;  // length, value length, kind
constexpr WORD kTextValue = 1;

std::size_t AlignedToDword(std::size_t offset) {
    return (offset + 3) & ~static_cast<std::size_t>(3);
}

WORD ReadWord(std::span<const BYTE> bytes, std::size_t at) {
    WORD value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// One block inside `bytes`, all its parts checked to lie within its own length.
struct Block {
    std::span<const BYTE> bytes;  // the whole block
    std::size_t keyAt = 0;
    std::size_t keyChars = 0;
    std::size_t valueAt = 0;
    std::size_t valueBytes = 0;
    WORD valueLength = 0;
    WORD kind = 0;
    std::size_t childrenAt = 0;

    bool KeyIs(std::u16string_view wanted) const {
        if (keyChars != wanted.size()) {
            return false;
        }
        for (std::size_t i = 0; i < keyChars; ++i) {
            WORD unit = ReadWord(bytes, keyAt + 2 * i);
            if (AsciiUpper(static_cast<char16_t>(unit)) != AsciiUpper(wanted[i])) {
                return false;
            }
        }
        return true;
    }
};

// The block at the start of `bytes`; false when its lengths do not fit in them.
bool ReadBlock(std::span<const BYTE> bytes, Block* block) {
    if (bytes.size() < kHeaderBytes) {
        return false;
    }
    const std::size_t length = ReadWord(bytes, 0);
    if (length < kHeaderBytes || length > bytes.size()) {
        return false;
    }
    block->bytes = bytes.first(length);
    block->valueLength = ReadWord(bytes, 2);
    block->kind = ReadWord(bytes, 4);
    block->keyAt = kHeaderBytes;
    std::size_t at = kHeaderBytes;
    while (at + 2 <= length && ReadWord(bytes, at) != 0) {
        at += 2;
    }
    if (at + 2 > length) {
        return false;  // the key has no end inside the block
    }
    block->keyChars = (at - kHeaderBytes) / 2;
    block->valueAt = AlignedToDword(at + 2);
    block->valueBytes =
        block->kind == kTextValue ? std::size_t{block->valueLength} * 2 : block->valueLength;
    if (block->valueAt > length || block->valueBytes > length - block->valueAt) {
        // A text's value length may count its zero beyond the block's end in written files;
        // only what lies inside is offered.
        if (block->kind != kTextValue || block->valueAt > length) {
            return false;
        }
        block->valueBytes = (length - block->valueAt) & ~static_cast<std::size_t>(1);
        block->valueLength = static_cast<WORD>(block->valueBytes / 2);
    }
    block->childrenAt = AlignedToDword(block->valueAt + block->valueBytes);
    return true;
}

// The child of `parent` whose key is `key`.
bool FindChild(const Block& parent, std::u16string_view key, Block* child) {
    std::size_t at = parent.childrenAt;
    while (at + kHeaderBytes <= parent.bytes.size()) {
        Block candidate;
        if (!ReadBlock(parent.bytes.subspan(at), &candidate)) {
            return false;
        }
        if (candidate.KeyIs(key)) {
            *child = candidate;
            return true;
        }
        at = AlignedToDword(at + candidate.bytes.size());
    }
    return false;
}

}  // namespace

bool FindVersionValue(std::span<const BYTE> bytes, const WCHAR* path, VersionValue* value) {
    Block block;
    if (path == nullptr || value == nullptr || !ReadBlock(bytes, &block)) {
        return false;
    }
    std::u16string_view rest(path);
    while (!rest.empty()) {
        const std::size_t separator = rest.find(u'\\');
        const std::u16string_view key = rest.substr(0, separator);
        rest = separator == std::u16string_view::npos ? std::u16string_view()
                                                      : rest.substr(separator + 1);
        if (key.empty()) {
            continue;
        }
        Block child;
        if (!FindChild(block, key, &child)) {
            return false;
        }
        block = child;
    }
    value->data = block.bytes.data() + block.valueAt;
    value->length =
        block.kind == kTextValue ? block.valueLength : static_cast<UINT>(block.valueBytes);
    return true;
}

}  // namespace haldor::picture

BOOL VerQueryValueW(const void* block, LPCWSTR subBlock, void** buffer, UINT* length) {
    const std::span<const BYTE> data = haldor::picture::ResourceDataAt(block);
    haldor::picture::VersionValue value;
    if (data.empty() || buffer == nullptr || length == nullptr ||
        !haldor::picture::FindVersionValue(data, subBlock, &value)) {
        return FALSE;
    }
    *buffer = const_cast<BYTE*>(value.data);
    *length = value.length;
    return TRUE;
}
