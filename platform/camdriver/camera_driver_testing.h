// The simulated kernel camera driver. A kernel driver cannot exist here, so this one lives in the
// process: installing it adds a capture interface (platform/devio) whose files answer the
// driver's control codes (camera_driver_codes.h) from state that tests set, and whose two
// registered events it signals when that state changes. Installing and removing it sends the
// device notices (platform/ui/device_notices.h) that the platform sends for a real device.
// One driver exists per process; it starts removed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace haldor::camdriver::testing {

// The driver's hardware id carries kCameraDriverDefaultId unless a test gives another.
inline constexpr char16_t kDefaultCameraDriverPath[] =
    u"\\\\?\\root#image#0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
inline constexpr char16_t kDefaultCameraHardwareId[] =
    u"ROOT\\HaldorCam{4ae912de-faa5-4c68-8799-76275290aa1d}";

struct CameraDriverSetup {
    std::u16string interfacePath = kDefaultCameraDriverPath;
    std::vector<std::u16string> hardwareIds{kDefaultCameraHardwareId};
    // The driver refuses to take the two events, so its clients must poll.
    bool refuseEvents = false;
};

struct CameraDriverFormat {
    INT width = 0;
    INT height = 0;
    DWORD fourcc = 0;
};

struct CameraDriverConsumer {
    DWORD processId = 0;
    // The image path in device form ("\Device\HarddiskVolume1\...").
    std::u16string imagePath;
};

// Adds the driver's interface and tells registered windows of its arrival; its state is kept
// from before. False when it is installed already.
bool InstallCameraDriver(const CameraDriverSetup& setup = {});
// Tells the windows registered for its open files, then removes its interface (those files then
// fail) and tells of the change. Nothing when it is not installed.
void RemoveCameraDriver();
// Removes the driver if installed and puts its state back to the first one: not streaming, no
// consumers, 640x480 RGB32 at 30/1, events taken.
void ResetCameraDriver();

// Each change signals the registered state event, or the format event for the format.
void SetCameraStreaming(bool streaming);
void SetCameraFormats(const CameraDriverFormat& current, const CameraDriverFormat& streamed);
void SetCameraFrameRate(DWORD numerator, DWORD denominator);
void SetCameraConsumers(std::vector<CameraDriverConsumer> consumers);

// How often the state code was asked since the last reset, and whether events are registered.
std::size_t CameraStateReads();
bool CameraEventsRegistered();

}  // namespace haldor::camdriver::testing
