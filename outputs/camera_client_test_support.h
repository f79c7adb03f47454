// A camera client's end of the virtual-camera frame server's pipe, for tests. Test code only.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/pipes/pipe_message.h"
#include "common/settings/kv_node.h"
#include "outputs/camera_media_types.h"
#include "platform/base/types.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/overlapped_io.h"
#include "platform/kernel/handles.h"
#include "platform/text/cstring.h"

namespace outputs_testing {

// The client end of `pipeName`, opened once the server takes connections; null when it never
// did within the real-time limit.
inline HANDLE OpenCameraClient(const CString& pipeName) {
    HANDLE pipe = nullptr;
    haldor::testing::WaitUntil([&] {
        WaitNamedPipeW(pipeName.GetString(), 20);
        HANDLE opened = CreateFileW(pipeName.GetString(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return false;
        }
        pipe = opened;
        return true;
    });
    return pipe;
}

// Reads until the server ends the connection and answers the read's error; whatever the server
// sent before is skipped. A server that never ends it trips the watchdog.
inline DWORD ReadUntilDropped(HANDLE pipe) {
    haldor::testing::Watchdog watchdog;
    BYTE buffer[256];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr)) {
    }
    return GetLastError();
}

// Reads exactly `size` bytes; false when the pipe ended first.
inline bool ReadCameraBytes(HANDLE pipe, BYTE* bytes, DWORD size) {
    while (size > 0) {
        DWORD read = 0;
        if (!ReadFile(pipe, bytes, size, &read, nullptr) || read == 0) {
            return false;
        }
        bytes += read;
        size -= read;
    }
    return true;
}

// The header text of the next "msg " frame the server sent; empty when the pipe ended or the
// frame was of another kind.
inline std::u16string ReadCameraMessage(HANDLE pipe) {
    DWORD length = 0;
    if (!ReadCameraBytes(pipe, reinterpret_cast<BYTE*>(&length), sizeof(length)) || length < 4 ||
        length > kMaxPipeFrameBody) {
        return {};
    }
    std::vector<BYTE> body(length);
    if (!ReadCameraBytes(pipe, body.data(), length)) {
        return {};
    }
    DWORD tag = 0;
    std::memcpy(&tag, body.data(), sizeof(tag));
    if (tag != PIPE_TAG_MSG) {
        return {};
    }
    std::u16string header;
    for (std::size_t at = 4; at + 1 < body.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(body[at] | (body[at + 1] << 8));
        if (unit == 0) {
            break;
        }
        header.push_back(unit);
    }
    return header;
}

// Sends `header` as a "msg " frame without payload.
inline bool WriteCameraMessage(HANDLE pipe, std::u16string_view header) {
    std::vector<BYTE> frame(4);
    const DWORD tag = PIPE_TAG_MSG;
    frame.insert(frame.end(), reinterpret_cast<const BYTE*>(&tag),
                 reinterpret_cast<const BYTE*>(&tag) + sizeof(tag));
    for (char16_t unit : header) {
        frame.push_back(static_cast<BYTE>(unit & 0xFF));
        frame.push_back(static_cast<BYTE>(unit >> 8));
    }
    frame.push_back(0);
    frame.push_back(0);
    const DWORD length = static_cast<DWORD>(frame.size() - 4);
    std::memcpy(frame.data(), &length, sizeof(length));
    DWORD written = 0;
    return WriteFile(pipe, frame.data(), static_cast<DWORD>(frame.size()), &written, nullptr) &&
           written == frame.size();
}

// A "format" message choosing the catalogue's type of `subtype` at `width` x `height`.
inline std::u16string CameraFormatMessage(const GUID& subtype, LONG width, LONG height) {
    AM_MEDIA_TYPE* type = MakeOfferedCameraType(subtype, width, height);
    KvNode message;
    message.name = u"format";
    WriteMediaTypeList(*type, false, message);
    DeleteMediaType(type);
    CString text;
    message.Write(text);
    return text.GetString();
}

}  // namespace outputs_testing
