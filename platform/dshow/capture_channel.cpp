#include "platform/dshow/capture_channel.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ipc/sections.h"
#include "platform/kernel/handles.h"

namespace haldor::devices {
namespace {

constexpr std::uint32_t kCaptureChannelMagic = 0x56434348;  // "HCCV"

// The section starts with this block; the format block follows it.
struct CaptureChannelHeader {
    std::uint32_t magic;
    std::uint32_t formatBytes;
    GUID majortype;
    GUID subtype;
    GUID formattype;
    std::uint32_t sampleSize;
    std::uint32_t flags;  // 1: fixed-size samples, 2: temporal compression
    std::uint32_t colour;
};

}  // namespace

HANDLE PublishCaptureChannel(std::u16string_view name, const CaptureChannel& channel) {
    const MediaTypeEntry& stream = channel.stream;
    if (stream.format.size() > kMaxCaptureChannelFormat) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const CaptureChannelHeader header{
        kCaptureChannelMagic,
        static_cast<std::uint32_t>(stream.format.size()),
        stream.majortype,
        stream.subtype,
        stream.formattype,
        stream.sampleSize,
        (stream.fixedSizeSamples ? 1u : 0u) | (stream.temporalCompression ? 2u : 0u),
        channel.colour};
    const DWORD size = static_cast<DWORD>(sizeof header + stream.format.size());
    const std::u16string sectionName(name);
    const HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              size, sectionName.c_str());
    if (section == nullptr) {
        return nullptr;
    }
    auto* view = static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, size));
    if (view == nullptr) {
        const DWORD error = GetLastError();
        CloseHandle(section);
        SetLastError(error);
        return nullptr;
    }
    std::memcpy(view, &header, sizeof header);
    if (!stream.format.empty()) {
        std::memcpy(view + sizeof header, stream.format.data(), stream.format.size());
    }
    UnmapViewOfFile(view);
    return section;
}

HRESULT ReadCaptureChannel(std::u16string_view name, CaptureChannel* channel) {
    const std::u16string sectionName(name);
    const HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, sectionName.c_str());
    if (section == nullptr) {
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    // The process that fills the section is another program: every size is checked before
    // it is used, and the bytes are copied rather than mapped.
    std::vector<BYTE> bytes;
    CaptureChannelHeader header{};
    bool whole = ReadSection(section, sizeof header, &bytes) != FALSE;
    if (whole) {
        std::memcpy(&header, bytes.data(), sizeof header);
        whole = header.magic == kCaptureChannelMagic &&
                header.formatBytes <= kMaxCaptureChannelFormat &&
                ReadSection(section, sizeof header + header.formatBytes, &bytes) != FALSE;
    }
    CloseHandle(section);
    if (!whole) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    MediaTypeEntry& stream = channel->stream;
    stream.majortype = header.majortype;
    stream.subtype = header.subtype;
    stream.formattype = header.formattype;
    stream.sampleSize = header.sampleSize;
    stream.fixedSizeSamples = (header.flags & 1u) != 0;
    stream.temporalCompression = (header.flags & 2u) != 0;
    stream.format.assign(bytes.begin() + sizeof header, bytes.end());
    channel->colour = header.colour;
    return S_OK;
}

}  // namespace haldor::devices
