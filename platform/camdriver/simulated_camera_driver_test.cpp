#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/hresult.h"
#include "platform/camdriver/camera_driver_codes.h"
#include "platform/camdriver/camera_driver_testing.h"
#include "platform/devio/device_interfaces.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/ipc/named_pipes.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace haldor::camdriver {
namespace {

using testing::CameraDriverSetup;
using testing::CameraEventsRegistered;
using testing::CameraStateReads;
using testing::InstallCameraDriver;
using testing::kDefaultCameraDriverPath;
using testing::kDefaultCameraHardwareId;
using testing::RemoveCameraDriver;
using testing::ResetCameraDriver;
using testing::SetCameraConsumers;
using testing::SetCameraFormats;
using testing::SetCameraFrameRate;
using testing::SetCameraStreaming;

class SimulatedCameraDriverTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InstallCameraDriver()); }
    void TearDown() override {
        if (device != INVALID_HANDLE_VALUE) {
            CloseHandle(device);
        }
        ResetCameraDriver();
    }

    HANDLE Open() {
        device = CreateFileW(kDefaultCameraDriverPath, MAXIMUM_ALLOWED, 0, nullptr, OPEN_EXISTING,
                             0, nullptr);
        return device;
    }

    template <class Value>
    bool Ask(DWORD code, Value& value, const void* in = nullptr, DWORD inSize = 0) {
        DWORD returned = 0;
        return DeviceIoControl(device, code, const_cast<void*>(in), inSize, &value, sizeof value,
                               &returned, nullptr) &&
               returned == sizeof value;
    }

    // Hands the driver the two events (or takes them back) through `code`.
    bool HandEvents(DWORD code, HANDLE stateEvent, HANDLE formatEvent) {
        CameraDriverEventBlock events{reinterpret_cast<UINT_PTR>(stateEvent),
                                      reinterpret_cast<UINT_PTR>(formatEvent)};
        DWORD returned = 0;
        return DeviceIoControl(device, code, &events, sizeof events, nullptr, 0, &returned,
                               nullptr) != FALSE;
    }

    HANDLE device = INVALID_HANDLE_VALUE;
};

TEST(CameraDriverCodesTest, AreBufferedReadWriteCodesOfTheDriversDeviceType) {
    const struct {
        DWORD code;
        DWORD expected;
    } codes[] = {
        {kCameraCodeCurrentFormat, 0x7653C008},   {kCameraCodeStreamedFormat, 0x7653C020},
        {kCameraCodeState, 0x7653C024},           {kCameraCodeFrameRate, 0x7653C030},
        {kCameraCodeRegisterEvents, 0x7653C048},  {kCameraCodeUnregisterEvents, 0x7653C04C},
        {kCameraCodeConsumerProcess, 0x7653C078}, {kCameraCodeConsumerImage, 0x7653C090},
    };
    for (const auto& entry : codes) {
        EXPECT_EQ(entry.code, entry.expected) << std::hex << entry.expected;
    }
}

TEST_F(SimulatedCameraDriverTest, IsACaptureInterfaceWhoseFilesAnswerItsState) {
    const auto present = devio::PresentDeviceInterfaces(KSCATEGORY_CAPTURE);
    ASSERT_EQ(present.size(), 1u);
    EXPECT_EQ(present[0].hardwareIds.front(), kDefaultCameraHardwareId);
    EXPECT_FALSE(InstallCameraDriver()) << "one driver";
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);

    SetCameraFormats({1280, 720, 0x32595559}, {1920, 1080, 0x3231564E});
    SetCameraFrameRate(60000, 1001);
    SetCameraStreaming(true);
    CameraDriverFormatBlock current{};
    CameraDriverFormatBlock streamed{};
    DWORD rate[2] = {};
    DWORD state = 0;
    ASSERT_TRUE(Ask(kCameraCodeCurrentFormat, current));
    ASSERT_TRUE(Ask(kCameraCodeStreamedFormat, streamed));
    ASSERT_TRUE(Ask(kCameraCodeFrameRate, rate));
    ASSERT_TRUE(Ask(kCameraCodeState, state));
    EXPECT_EQ(current.width, 1280);
    EXPECT_EQ(current.fourcc, 0x32595559u);
    EXPECT_EQ(streamed.height, 1080);
    EXPECT_EQ(streamed.fourcc, 0x3231564Eu);
    EXPECT_EQ(rate[0], 60000u);
    EXPECT_EQ(rate[1], 1001u);
    EXPECT_EQ(state, kCameraStateStreaming);
    EXPECT_EQ(CameraStateReads(), 1u);

    // Short answers and unknown codes are refused.
    WORD small = 0;
    EXPECT_FALSE(Ask(kCameraCodeCurrentFormat, small));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(Ask(CameraDriverCode(40), state));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
}

TEST_F(SimulatedCameraDriverTest, ARemovedDriverFailsItsOpenFilesAndCannotBeOpened) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    RemoveCameraDriver();
    DWORD state = 0;
    EXPECT_FALSE(Ask(kCameraCodeState, state));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_TRUE(devio::PresentDeviceInterfaces(KSCATEGORY_CAPTURE).empty());
    CloseHandle(device);
    EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A path is found without regard to case once it is back.
    ASSERT_TRUE(InstallCameraDriver());
    std::u16string upper = kDefaultCameraDriverPath;
    for (char16_t& ch : upper) {
        ch = ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - 32) : ch;
    }
    EXPECT_TRUE(devio::FindDeviceInterface(upper).has_value());
}

TEST_F(SimulatedCameraDriverTest, SignalsTheRegisteredEventsOfStateAndFormat) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    HANDLE stateEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE formatEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(HandEvents(kCameraCodeRegisterEvents, stateEvent, formatEvent));
    EXPECT_TRUE(CameraEventsRegistered());

    SetCameraStreaming(true);
    EXPECT_EQ(WaitForSingleObject(stateEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(formatEvent, 0), WAIT_TIMEOUT);
    SetCameraFormats({640, 480, 0}, {320, 240, 0});
    EXPECT_EQ(WaitForSingleObject(formatEvent, 0), WAIT_OBJECT_0);
    SetCameraConsumers({{42, u"\\Device\\HarddiskVolume1\\x"}});
    EXPECT_EQ(WaitForSingleObject(stateEvent, 0), WAIT_OBJECT_0);

    ASSERT_TRUE(HandEvents(kCameraCodeUnregisterEvents, stateEvent, formatEvent));
    SetCameraStreaming(false);
    EXPECT_EQ(WaitForSingleObject(stateEvent, 0), WAIT_TIMEOUT);
    CloseHandle(stateEvent);
    CloseHandle(formatEvent);
}

TEST_F(SimulatedCameraDriverTest, ADriverThatRefusesEventsSaysSo) {
    ResetCameraDriver();
    CameraDriverSetup setup;
    setup.refuseEvents = true;
    ASSERT_TRUE(InstallCameraDriver(setup));
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_FALSE(HandEvents(kCameraCodeRegisterEvents, event, event));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(CameraEventsRegistered());
    CloseHandle(event);
}

TEST_F(SimulatedCameraDriverTest, TellsEachConsumersProcessAndImagePathLengthFirst) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    const std::u16string path = u"\\Device\\HarddiskVolume1\\apps\\meet.exe";
    SetCameraConsumers({{120, path}});
    const WORD first = 0;
    const WORD second = 1;
    ULONGLONG processId = 7;
    ASSERT_TRUE(Ask(kCameraCodeConsumerProcess, processId, &first, sizeof first));
    EXPECT_EQ(processId, 120u);
    ASSERT_TRUE(Ask(kCameraCodeConsumerProcess, processId, &second, sizeof second));
    EXPECT_EQ(processId, 0u) << "no such consumer";

    const BYTE request[4] = {0, 0, 1, 0};
    DWORD length = 0;
    ASSERT_TRUE(Ask(kCameraCodeConsumerImage, length, request, sizeof request));
    ASSERT_EQ(length, path.size());
    std::u16string read(length, u'\0');
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(device, kCameraCodeConsumerImage, const_cast<BYTE*>(request),
                                sizeof request, read.data(), length * 2, &returned, nullptr));
    EXPECT_EQ(returned, length * 2);
    EXPECT_EQ(read, path);
    EXPECT_FALSE(DeviceIoControl(device, kCameraCodeConsumerImage, const_cast<BYTE*>(request),
                                 sizeof request, read.data(), 10, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(DeviceIoControl(device, kCameraCodeConsumerImage, const_cast<BYTE*>(request), 2,
                                 read.data(), length * 2, &returned, nullptr))
        << "a request shorter than its four bytes";
}

}  // namespace
}  // namespace haldor::camdriver
