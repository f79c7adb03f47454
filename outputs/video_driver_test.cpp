#include "outputs/video_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/guid_text.h"
#include "platform/base/hresult.h"
#include "platform/camdriver/camera_driver_codes.h"
#include "platform/camdriver/camera_driver_testing.h"
#include "platform/clock/clock_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::ManualClock;
using haldor::camdriver::kCameraDriverDefaultId;
using haldor::camdriver::testing::CameraDriverSetup;
using haldor::camdriver::testing::CameraEventsRegistered;
using haldor::camdriver::testing::CameraStateReads;
using haldor::camdriver::testing::InstallCameraDriver;
using haldor::camdriver::testing::kDefaultCameraDriverPath;
using haldor::camdriver::testing::RemoveCameraDriver;
using haldor::camdriver::testing::ResetCameraDriver;
using haldor::camdriver::testing::SetCameraConsumers;
using haldor::camdriver::testing::SetCameraFormats;
using haldor::camdriver::testing::SetCameraStreaming;
using haldor::testing::StepTheClockUntil;
using haldor::testing::WaitUntil;

// Records the reports as text and, like the kernel camera, opens the client once the driver is
// reported.
class RecordingNotify final : public CVideoDeviceNotify {
public:
    void OnDriverStarted() override {
        Add("started");
        if (client != nullptr) {
            client->Open();
        }
    }
    void OnDriverStopped() override { Add("stopped"); }
    void OnActive() override { Add("active"); }
    void OnInactive() override { Add("inactive"); }
    void OnFormat(const INT* size, const DWORD* format, const DWORD* rate) override {
        Add("format " + std::to_string(size[0]) + "x" + std::to_string(size[1]) + " " +
            std::to_string(*format) + " " + std::to_string(rate[0]) + "/" +
            std::to_string(rate[1]));
    }
    void OnStateFlag(const BYTE* streaming) override { Add("state " + std::to_string(*streaming)); }

    std::vector<std::string> Reports() {
        std::lock_guard lock(mutex);
        return reports;
    }
    bool Has(const std::string& report) {
        std::lock_guard lock(mutex);
        return std::find(reports.begin(), reports.end(), report) != reports.end();
    }

    CVideoDriver* client = nullptr;

private:
    void Add(std::string report) {
        std::lock_guard lock(mutex);
        reports.push_back(std::move(report));
    }
    std::mutex mutex;
    std::vector<std::string> reports;
};

class VideoDriverTest : public ::testing::Test {
protected:
    void TearDown() override { ResetCameraDriver(); }
};

TEST_F(VideoDriverTest, ADevicePathBelongsToTheDriverWhoseGuidItsFirstHardwareIdCarries) {
    const GUID other{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 6, 6, 7, 7}};
    const struct {
        const char16_t* hardwareId;
        const GUID* driver;
        bool belongs;
    } cases[] = {
        {u"ROOT\\HaldorCam{4ae912de-faa5-4c68-8799-76275290aa1d}", nullptr, true},
        {u"usb\\{4AE912DE-FAA5-4C68-8799-76275290AA1D}&rev_01", nullptr, true},
        {u"{4AE912DE-FAA5-4C68-8799-76275290AA1D}", &kCameraDriverDefaultId, true},
        // Without braces the whole id is compared, and it is no braced GUID.
        {u"4AE912DE-FAA5-4C68-8799-76275290AA1D", nullptr, false},
        {u"ROOT\\HaldorCam{4ae912de-faa5-4c68-8799-76275290aa1d}", &other, false},
        {u"ROOT\\Other{11111111-2222-3333-0404-050506060707}", &other, true},
        {u"ROOT\\Other{11111111-2222-3333-0404-050506060707}", nullptr, false},
    };
    for (const auto& entry : cases) {
        CameraDriverSetup setup;
        setup.hardwareIds = {entry.hardwareId, u"{4AE912DE-FAA5-4C68-8799-76275290AA1D}"};
        ASSERT_TRUE(InstallCameraDriver(setup));
        const std::u16string moniker = u"@device:pnp:" + setup.interfacePath;
        EXPECT_EQ(CVideoDriver::IsDriverDevicePath(moniker.c_str(), entry.driver), entry.belongs)
            << Utf16ToUtf8(entry.hardwareId);
        EXPECT_EQ(CVideoDriver::IsDriverDevicePath(setup.interfacePath.c_str(), entry.driver),
                  entry.belongs);
        ResetCameraDriver();
    }
    EXPECT_FALSE(CVideoDriver::IsDriverDevicePath(kDefaultCameraDriverPath, nullptr))
        << "no such interface now";
    EXPECT_FALSE(CVideoDriver::IsDriverDevicePath(nullptr, nullptr));
}

TEST_F(VideoDriverTest, AConsumersImagePathComesInDriveFormOrAsTheLengthItNeeds) {
    CVideoDriver client(nullptr, nullptr, nullptr);
    DWORD length = 10;
    WCHAR small[10];
    EXPECT_EQ(client.GetConsumerImagePath(0, small, &length), E_HANDLE);
    EXPECT_EQ(client.GetConsumerImagePath(0, small, nullptr), E_POINTER);
    EXPECT_FALSE(client.IsStreaming());
    EXPECT_EQ(client.GetConsumerProcessId(0), 0u);
    EXPECT_EQ(client.Open(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << "no driver";

    ASSERT_TRUE(InstallCameraDriver());
    ASSERT_EQ(client.Open(), S_OK);
    EXPECT_TRUE(client.IsPresent());
    const std::u16string path = u"\\Device\\HarddiskVolume1\\Program Files\\Meet\\meet.exe";
    SetCameraConsumers({{4321, path}});
    EXPECT_EQ(client.GetConsumerProcessId(0), 4321u);
    EXPECT_EQ(client.GetConsumerImagePath(0, small, &length), S_FALSE);
    EXPECT_EQ(length, path.size()) << "room for 10 characters of 51";
    length = 0;
    EXPECT_EQ(client.GetConsumerImagePath(0, nullptr, &length), S_FALSE);
    EXPECT_EQ(length, path.size());
    WCHAR room[100];
    length = 100;
    ASSERT_EQ(client.GetConsumerImagePath(0, room, &length), S_OK);
    EXPECT_EQ(std::u16string(room), u"C:\\Program Files\\Meet\\meet.exe");
    EXPECT_EQ(length, 30u);
    EXPECT_EQ(client.GetConsumerImagePath(1, room, &length), E_UNEXPECTED) << "no such consumer";

    SetCameraStreaming(true);
    EXPECT_TRUE(client.IsStreaming());
    INT width = 0;
    INT height = 0;
    DWORD fourcc = 0;
    client.GetFormat(width, height, fourcc);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(fourcc, 0x52474234u);
    client.Close();
    EXPECT_FALSE(client.IsStreaming());
    EXPECT_EQ(client.GetConsumerImagePath(0, room, &length), E_HANDLE);
}

TEST_F(VideoDriverTest, TheStateThreadReportsTheDriverItsHandleAndEveryStreamingChange) {
    ManualClock clock(1000);
    ASSERT_TRUE(InstallCameraDriver());
    SetCameraFormats({1280, 720, 0x32595559}, {1920, 1080, 0x3231564E});
    RecordingNotify notify;
    CVideoDriver client(nullptr, &notify, nullptr);
    notify.client = &client;
    // The first report comes after a second.
    ASSERT_TRUE(StepTheClockUntil([&] { return notify.Has("active"); }, 100));
    EXPECT_EQ(notify.Reports(), (std::vector<std::string>{"started", "active"}));
    ASSERT_TRUE(WaitUntil([] { return CameraEventsRegistered(); }));
    INT width = 0;
    INT height = 0;
    DWORD fourcc = 0;
    client.GetFormat(width, height, fourcc);
    EXPECT_EQ(width, 1280) << "the current format is read on opening";

    SetCameraStreaming(true);
    ASSERT_TRUE(WaitUntil([&] { return notify.Has("state 1"); }));
    // A format change while streaming is reported again; a state change without a change of
    // streaming is not.
    SetCameraFormats({1280, 720, 0x32595559}, {640, 360, 0x3231564E});
    ASSERT_TRUE(WaitUntil([&] { return notify.Has("format 640x360 842094158 30/1"); }));
    SetCameraStreaming(false);
    ASSERT_TRUE(WaitUntil([&] { return notify.Has("state 0"); }));
    EXPECT_EQ(notify.Reports(),
              (std::vector<std::string>{"started", "active", "format 1920x1080 842094158 30/1",
                                        "state 1", "format 640x360 842094158 30/1", "state 0"}));

    // Removal closes the handle; the driver's return is reported and opens it again.
    RemoveCameraDriver();
    ASSERT_TRUE(WaitUntil([&] { return notify.Has("stopped"); }));
    EXPECT_TRUE(notify.Has("inactive"));
    EXPECT_FALSE(client.IsPresent());
    ASSERT_TRUE(InstallCameraDriver());
    ASSERT_TRUE(WaitUntil([&] { return notify.Reports().size() == 10; }));
    EXPECT_EQ(notify.Reports().back(), "active");
    notify.client = nullptr;
}

TEST_F(VideoDriverTest, TheStateIsPolledEveryTwoSecondsOnlyWhenTheDriverRefusesTheEvents) {
    for (const bool refuse : {false, true}) {
        ManualClock clock(1000);
        CameraDriverSetup setup;
        setup.refuseEvents = refuse;
        ASSERT_TRUE(InstallCameraDriver(setup));
        RecordingNotify notify;
        CVideoDriver client(nullptr, &notify, nullptr);
        notify.client = &client;
        ASSERT_TRUE(StepTheClockUntil([&] { return notify.Has("active"); }, 100));
        // Settled: the thread waits, for the clock only when it polls.
        ASSERT_TRUE(WaitUntil([&] { return ManualClock::TimedWaitCount() == (refuse ? 1u : 0u); }));
        const std::size_t reads = CameraStateReads();
        if (refuse) {
            ASSERT_TRUE(haldor::testing::StepTheWaitsBy(10000, 2000));
            EXPECT_GE(CameraStateReads(), reads + 4);
        } else {
            ManualClock::Advance(10000);
            EXPECT_EQ(CameraStateReads(), reads);
            EXPECT_EQ(ManualClock::TimedWaitCount(), 0u);
        }
        notify.client = nullptr;
        ResetCameraDriver();
    }
}

}  // namespace
