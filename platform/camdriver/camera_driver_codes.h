// The private control codes of the kernel camera driver, as its clients send them and the
// simulated driver (camera_driver_testing.h) answers them. Every code is buffered, with read and
// write access, on the driver's device type 0x7653.
#pragma once

#include "platform/devio/device_interfaces.h"

namespace haldor::camdriver {

constexpr DWORD kCameraDriverDeviceType = 0x7653;

// The GUID that the hardware id of the product's driver carries.
// {4AE912DE-FAA5-4C68-8799-76275290AA1D}
inline constexpr GUID kCameraDriverDefaultId{
    0x4AE912DE, 0xFAA5, 0x4C68, {0x87, 0x99, 0x76, 0x27, 0x52, 0x90, 0xAA, 0x1D}};

constexpr DWORD CameraDriverCode(DWORD function) {
    return CTL_CODE(kCameraDriverDeviceType, function, METHOD_BUFFERED,
                    FILE_READ_ACCESS | FILE_WRITE_ACCESS);
}

// Out: CameraDriverFormatBlock, the format the driver offers now.
constexpr DWORD kCameraCodeCurrentFormat = CameraDriverCode(2);
// Out: CameraDriverFormatBlock, the format a program streams in.
constexpr DWORD kCameraCodeStreamedFormat = CameraDriverCode(8);
// Out: 4 bytes, the state; kCameraStateStreaming while a program streams.
constexpr DWORD kCameraCodeState = CameraDriverCode(9);
// Out: 8 bytes, the frame rate's numerator and denominator.
constexpr DWORD kCameraCodeFrameRate = CameraDriverCode(12);
// In: CameraDriverEventBlock. The driver signals the state event when its state changes and the
// format event when its format does.
constexpr DWORD kCameraCodeRegisterEvents = CameraDriverCode(18);
// In: the same block, to stop that.
constexpr DWORD kCameraCodeUnregisterEvents = CameraDriverCode(19);
// In: 2 bytes, a consumer index. Out: 8 bytes, that consumer's process id (0 for none).
constexpr DWORD kCameraCodeConsumerProcess = CameraDriverCode(30);
// In: 4 bytes, a consumer index (2 bytes), 1 and 0. Out: with room for 4 bytes only, the length
// of that consumer's image path in characters; with room for the path, the path (UTF-16, device
// form, no terminator).
constexpr DWORD kCameraCodeConsumerImage = CameraDriverCode(36);

constexpr DWORD kCameraStateStreaming = 3;

struct CameraDriverFormatBlock {
    INT width;
    INT height;
    DWORD reserved;
    DWORD fourcc;
};
static_assert(sizeof(CameraDriverFormatBlock) == 16);

// The two event handles as 64-bit values.
struct CameraDriverEventBlock {
    ULONGLONG stateEvent;
    ULONGLONG formatEvent;
};
static_assert(sizeof(CameraDriverEventBlock) == 16);

}  // namespace haldor::camdriver
