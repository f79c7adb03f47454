#include "platform/picture/icon_files.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/files/file_read.h"
#include "platform/picture/icon_resources.h"
#include "platform/picture/picture_bitmap.h"
#include "platform/picture/picture_decoders.h"

namespace {

constexpr std::size_t kIconDirectorySize = 6;
constexpr std::size_t kIconEntrySize = 16;
constexpr std::size_t kBitmapFileHeaderSize = 14;
constexpr std::size_t kBitmapInfoHeaderSize = 40;

uint32_t ReadLittle(const BYTE* bytes, std::size_t count) {
    uint32_t value = 0;
    for (std::size_t index = count; index-- > 0;) {
        value = (value << 8) | bytes[index];
    }
    return value;
}

struct IconEntryBytes {
    const BYTE* data = nullptr;
    std::size_t size = 0;
};

bool IsIconFile(const std::vector<BYTE>& file) {
    return file.size() >= kIconDirectorySize && ReadLittle(file.data(), 2) == 0 &&
           ReadLittle(file.data() + 2, 2) == 1;
}

// The entry of an icon file nearest to the default size, the deepest of equally near ones;
// none when the directory or every entry's bytes lie outside the file.
std::optional<IconEntryBytes> ChooseIconEntry(const std::vector<BYTE>& file) {
    const std::size_t count = ReadLittle(file.data() + 4, 2);
    std::optional<IconEntryBytes> chosen;
    int chosenDistance = 0;
    uint32_t chosenDepth = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t at = kIconDirectorySize + index * kIconEntrySize;
        if (at + kIconEntrySize > file.size()) {
            break;
        }
        const BYTE* entry = file.data() + at;
        const int side = entry[0] == 0 ? 256 : entry[0];
        const uint32_t depth = ReadLittle(entry + 6, 2);
        const std::size_t size = ReadLittle(entry + 8, 4);
        const std::size_t offset = ReadLittle(entry + 12, 4);
        if (offset > file.size() || size > file.size() - offset || size == 0) {
            continue;
        }
        const int distance = std::abs(side - kDefaultIconSide);
        if (!chosen || distance < chosenDistance ||
            (distance == chosenDistance && depth > chosenDepth)) {
            chosen = IconEntryBytes{file.data() + offset, size};
            chosenDistance = distance;
            chosenDepth = depth;
        }
    }
    return chosen;
}

// An entry's bitmap (a BITMAPINFOHEADER whose height counts the colour rows and the mask's)
// as a bitmap file of its colour rows, which the picture decoders read.
std::optional<std::vector<BYTE>> EntryBitmapAsFile(const IconEntryBytes& entry) {
    if (entry.size < kBitmapInfoHeaderSize) {
        return std::nullopt;
    }
    const uint32_t headerSize = ReadLittle(entry.data, 4);
    const uint32_t depth = ReadLittle(entry.data + 14, 2);
    uint32_t colours = ReadLittle(entry.data + 32, 4);
    if (colours == 0 && depth <= 8) {
        colours = 1U << depth;
    }
    if (headerSize < kBitmapInfoHeaderSize || headerSize > entry.size || colours > 256) {
        return std::nullopt;
    }
    std::vector<BYTE> file(kBitmapFileHeaderSize + entry.size);
    const auto put = [&file](std::size_t at, uint32_t value, std::size_t count) {
        for (std::size_t index = 0; index < count; ++index) {
            file[at + index] = static_cast<BYTE>(value >> (8 * index));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, static_cast<uint32_t>(kBitmapFileHeaderSize + headerSize + colours * 4), 4);
    std::memcpy(file.data() + kBitmapFileHeaderSize, entry.data, entry.size);
    const auto height = static_cast<int32_t>(ReadLittle(entry.data + 8, 4));
    put(kBitmapFileHeaderSize + 8, static_cast<uint32_t>(height / 2), 4);
    // The size of the colour rows is computed again by the decoder.
    put(kBitmapFileHeaderSize + 20, 0, 4);
    return file;
}

HRESULT DecodeIconFile(const std::vector<BYTE>& file, haldor::picture::DecodedPicture* picture) {
    if (!IsIconFile(file)) {
        return haldor::picture::DecodePicture(file.data(), file.size(), picture);
    }
    const std::optional<IconEntryBytes> entry = ChooseIconEntry(file);
    if (!entry) {
        return E_FAIL;
    }
    if (haldor::picture::SniffPictureFormat(entry->data, entry->size) ==
        haldor::picture::PictureFormat::kPng) {
        return haldor::picture::DecodePng(entry->data, entry->size, picture);
    }
    const std::optional<std::vector<BYTE>> bitmap = EntryBitmapAsFile(*entry);
    return bitmap ? haldor::picture::DecodeBmp(bitmap->data(), bitmap->size(), picture) : E_FAIL;
}

}  // namespace

HICON LoadImageW(HINSTANCE /*instance*/, LPCWSTR name, UINT type, int /*cx*/, int /*cy*/,
                 UINT flags) {
    if (type != IMAGE_ICON || (flags & LR_LOADFROMFILE) == 0 || name == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::vector<BYTE> file;
    const HRESULT read =
        haldor::files::ReadWholeFile(std::u16string_view(name), kMaxIconFileBytes, &file);
    if (FAILED(read)) {
        const bool fromSystem = ((static_cast<uint32_t>(read) >> 16) & 0x1FFF) == FACILITY_WIN32;
        SetLastError(fromSystem ? HRESULT_CODE(read) : ERROR_INVALID_DATA);
        return nullptr;
    }
    haldor::picture::DecodedPicture picture;
    if (FAILED(DecodeIconFile(file, &picture))) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return haldor::picture::CreateIconFromPicture(picture);
}
