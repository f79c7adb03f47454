#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/camdriver/camera_driver_codes.h"
#include "platform/camdriver/camera_driver_testing.h"
#include "platform/devio/device_interfaces.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/ui/device_notices.h"

namespace haldor::camdriver {
namespace {

// The driver's code for 32-bit RGB.
constexpr DWORD kDriverRgb32 = 0x52474234;
constexpr DWORD kStateStopped = 1;

struct CameraDriverState {
    std::mutex mutex;
    bool installed = false;
    testing::CameraDriverSetup setup;
    CameraDriverFormatBlock current{640, 480, 0, kDriverRgb32};
    CameraDriverFormatBlock streamed{640, 480, 0, kDriverRgb32};
    DWORD state = kStateStopped;
    DWORD rate[2] = {30, 1};
    std::vector<testing::CameraDriverConsumer> consumers;
    HANDLE stateEvent = nullptr;
    HANDLE formatEvent = nullptr;
    std::size_t stateReads = 0;

    void Reset() {
        setup = testing::CameraDriverSetup{};
        current = streamed = CameraDriverFormatBlock{640, 480, 0, kDriverRgb32};
        state = kStateStopped;
        rate[0] = 30;
        rate[1] = 1;
        consumers.clear();
        stateEvent = formatEvent = nullptr;
        stateReads = 0;
    }
};

CameraDriverState& CameraDriver() {
    static auto* state = new CameraDriverState;
    return *state;
}

HANDLE HandleOf(ULONGLONG value) {
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(value));
}

template <class Value>
DWORD AnswerValue(const Value& value, BYTE* out, DWORD outSize, DWORD* returned) {
    if (outSize < sizeof value) {
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(out, &value, sizeof value);
    *returned = sizeof value;
    return ERROR_SUCCESS;
}

// The consumer index at the start of the input; false when the input is too short.
bool ReadConsumerIndex(const BYTE* in, DWORD inSize, DWORD needed, std::size_t& index) {
    if (inSize < needed) {
        return false;
    }
    WORD value = 0;
    std::memcpy(&value, in, sizeof value);
    index = value;
    return true;
}

class SimulatedCameraDriver final : public devio::DeviceDriver {
public:
    DWORD Control(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                  DWORD* returned) override {
        CameraDriverState& driver = CameraDriver();
        std::lock_guard lock(driver.mutex);
        *returned = 0;
        switch (code) {
            case kCameraCodeCurrentFormat:
                return AnswerValue(driver.current, out, outSize, returned);
            case kCameraCodeStreamedFormat:
                return AnswerValue(driver.streamed, out, outSize, returned);
            case kCameraCodeState:
                ++driver.stateReads;
                return AnswerValue(driver.state, out, outSize, returned);
            case kCameraCodeFrameRate:
                return AnswerValue(driver.rate, out, outSize, returned);
            case kCameraCodeRegisterEvents:
            case kCameraCodeUnregisterEvents:
                return ChangeEvents(driver, code == kCameraCodeRegisterEvents, in, inSize);
            case kCameraCodeConsumerProcess: {
                std::size_t index = 0;
                if (!ReadConsumerIndex(in, inSize, 2, index)) {
                    return ERROR_INVALID_PARAMETER;
                }
                const ULONGLONG processId =
                    index < driver.consumers.size() ? driver.consumers[index].processId : 0;
                return AnswerValue(processId, out, outSize, returned);
            }
            case kCameraCodeConsumerImage:
                return AnswerImage(driver, in, inSize, out, outSize, returned);
            default:
                return ERROR_INVALID_FUNCTION;
        }
    }

private:
    static DWORD ChangeEvents(CameraDriverState& driver, bool registering, const BYTE* in,
                              DWORD inSize) {
        CameraDriverEventBlock block{};
        if (inSize < sizeof block) {
            return ERROR_INVALID_PARAMETER;
        }
        std::memcpy(&block, in, sizeof block);
        const HANDLE stateEvent = HandleOf(block.stateEvent);
        const HANDLE formatEvent = HandleOf(block.formatEvent);
        if (!registering) {
            if (driver.stateEvent == stateEvent && driver.formatEvent == formatEvent) {
                driver.stateEvent = driver.formatEvent = nullptr;
            }
            return ERROR_SUCCESS;
        }
        if (driver.setup.refuseEvents) {
            return ERROR_NOT_SUPPORTED;
        }
        if (!kernel::FindHandle(stateEvent) || !kernel::FindHandle(formatEvent)) {
            return ERROR_INVALID_HANDLE;
        }
        driver.stateEvent = stateEvent;
        driver.formatEvent = formatEvent;
        return ERROR_SUCCESS;
    }

    static DWORD AnswerImage(CameraDriverState& driver, const BYTE* in, DWORD inSize, BYTE* out,
                             DWORD outSize, DWORD* returned) {
        std::size_t index = 0;
        if (!ReadConsumerIndex(in, inSize, 4, index)) {
            return ERROR_INVALID_PARAMETER;
        }
        const std::u16string path =
            index < driver.consumers.size() ? driver.consumers[index].imagePath : u"";
        const auto length = static_cast<DWORD>(path.size());
        // Room for the length alone asks for the length.
        if (outSize == sizeof(DWORD)) {
            return AnswerValue(length, out, outSize, returned);
        }
        const DWORD bytes = length * sizeof(WCHAR);
        if (outSize < bytes) {
            return ERROR_INSUFFICIENT_BUFFER;
        }
        std::memcpy(out, path.data(), bytes);
        *returned = bytes;
        return ERROR_SUCCESS;
    }
};

// Signals the event, when one is registered; under the driver's lock.
void SignalRegistered(HANDLE event) {
    if (event != nullptr) {
        SetEvent(event);
    }
}

}  // namespace

namespace testing {

bool InstallCameraDriver(const CameraDriverSetup& setup) {
    CameraDriverState& driver = CameraDriver();
    {
        std::lock_guard lock(driver.mutex);
        if (driver.installed ||
            !devio::AddDeviceInterface({KSCATEGORY_CAPTURE, setup.interfacePath, setup.hardwareIds},
                                       std::make_shared<SimulatedCameraDriver>())) {
            return false;
        }
        driver.installed = true;
        driver.setup = setup;
    }
    // Notices are sent with no lock held: the windows' threads may call the driver meanwhile.
    RaiseDeviceInterfaceChange(DBT_DEVICEARRIVAL, KSCATEGORY_CAPTURE, setup.interfacePath.c_str());
    RaiseDeviceNodesChanged();
    return true;
}

void RemoveCameraDriver() {
    CameraDriverState& driver = CameraDriver();
    std::u16string path;
    {
        std::lock_guard lock(driver.mutex);
        if (!driver.installed) {
            return;
        }
        driver.installed = false;
        driver.stateEvent = driver.formatEvent = nullptr;
        path = driver.setup.interfacePath;
    }
    for (HANDLE file : devio::RemoveDeviceInterface(path)) {
        RaiseDeviceHandleChange(DBT_DEVICEREMOVECOMPLETE, file);
    }
    RaiseDeviceInterfaceChange(DBT_DEVICEREMOVECOMPLETE, KSCATEGORY_CAPTURE, path.c_str());
    RaiseDeviceNodesChanged();
}

void ResetCameraDriver() {
    RemoveCameraDriver();
    CameraDriverState& driver = CameraDriver();
    std::lock_guard lock(driver.mutex);
    driver.Reset();
}

void SetCameraStreaming(bool streaming) {
    CameraDriverState& driver = CameraDriver();
    std::lock_guard lock(driver.mutex);
    driver.state = streaming ? kCameraStateStreaming : kStateStopped;
    SignalRegistered(driver.stateEvent);
}

void SetCameraFormats(const CameraDriverFormat& current, const CameraDriverFormat& streamed) {
    CameraDriverState& driver = CameraDriver();
    std::lock_guard lock(driver.mutex);
    driver.current = CameraDriverFormatBlock{current.width, current.height, 0, current.fourcc};
    driver.streamed = CameraDriverFormatBlock{streamed.width, streamed.height, 0, streamed.fourcc};
    SignalRegistered(driver.formatEvent);
}

void SetCameraFrameRate(DWORD numerator, DWORD denominator) {
    CameraDriverState& driver = CameraDriver();
    std::lock_guard lock(driver.mutex);
    driver.rate[0] = numerator;
    driver.rate[1] = denominator;
    SignalRegistered(driver.formatEvent);
}

void SetCameraConsumers(std::vector<CameraDriverConsumer> consumers) {
    CameraDriverState& driver = CameraDriver();
    std::lock_guard lock(driver.mutex);
    driver.consumers = std::move(consumers);
    SignalRegistered(driver.stateEvent);
}

std::size_t CameraStateReads() {
    CameraDriverState& driver = CameraDriver();
    std::lock_guard lock(driver.mutex);
    return driver.stateReads;
}

bool CameraEventsRegistered() {
    CameraDriverState& driver = CameraDriver();
    std::lock_guard lock(driver.mutex);
    return driver.stateEvent != nullptr;
}

}  // namespace testing
}  // namespace haldor::camdriver
