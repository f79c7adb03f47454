#include "devices/camera_control_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/clock_test_support.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/device_filter.h"
#include "platform/dshow/device_test_support.h"

namespace camera_control_thread_test {

using haldor::devices::ControlEntry;
using haldor::devices::testing::Blocking;
using haldor::devices::testing::CatalogueBuilder;
using haldor::devices::testing::DeviceJournal;
using haldor::devices::testing::ScriptDeviceCall;

constexpr char16_t kCamera[] = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#{65e8}";

class CameraControlsTest : public haldor::devices::testing::DeviceCatalogueTest {
protected:
    void SetUp() override {
        DeviceCatalogueTest::SetUp();
        CatalogueBuilder()
            .Camera(kCamera, u"Webcam")
            .CameraControl({CameraControl_Tilt, -100, 100, 1, 0, 3, 0, 2})
            .CameraControl({CameraControl_Exposure, -13, -1, 1, -6, 3, -6, 1})
            .VideoProcAmp({VideoProcAmp_Brightness, 0, 255, 1, 128, 3, 128, 2})
            .Install();
        ASSERT_EQ(
            haldor::devices::CreateDeviceFilter(kCamera, uuidof<IAMCameraControl>(),
                                                reinterpret_cast<void**>(m_camera.GetAddressOf())),
            S_OK);
        ASSERT_EQ(
            haldor::devices::CreateDeviceFilter(kCamera, uuidof<IAMVideoProcAmp>(),
                                                reinterpret_cast<void**>(m_picture.GetAddressOf())),
            S_OK);
    }
    void TearDown() override {
        m_camera.Reset();
        m_picture.Reset();
        DeviceCatalogueTest::TearDown();
    }

    static std::vector<std::string> SetsMade() {
        std::vector<std::string> sets;
        for (const auto& call : DeviceJournal()) {
            if (call.operation == "Set") {
                sets.push_back(call.detail);
            }
        }
        return sets;
    }

    ComPtr<IAMCameraControl> m_camera;
    ComPtr<IAMVideoProcAmp> m_picture;
};

TEST_F(CameraControlsTest, EachThreeFieldEntryIsSetInOrder) {
    struct Case {
        const char16_t* settings;
        std::vector<std::string> sets;
    };
    const Case cases[] = {
        {u"", {}},
        {u"1,50;;4", {}},  // no entry of three fields: no worker either
        {u"1,50,2;4,0", {"CameraControl 1,50,2"}},
        {u"4,-7,2,99;1,-20,1", {"CameraControl 4,-7,2", "CameraControl 1,-20,1"}},
        {u"1,x,2;", {"CameraControl 1,0,2"}},  // a field that is no number reads 0
    };
    for (const Case& c : cases) {
        haldor::devices::testing::ClearDeviceJournal();
        EXPECT_EQ(ApplyCameraControls(m_camera.Get(), c.settings), S_OK);
        EXPECT_EQ(SetsMade(), c.sets) << "case " << (&c - cases);
    }
    haldor::devices::testing::ClearDeviceJournal();
    EXPECT_EQ(ApplyVideoProcAmpControls(m_picture.Get(), u"0,200,2"), S_OK);
    EXPECT_EQ(SetsMade(), std::vector<std::string>{"VideoProcAmp 0,200,2"});
}

TEST_F(CameraControlsTest, AFailedSetDoesNotStopTheOthers) {
    EXPECT_EQ(ApplyCameraControls(m_camera.Get(), u"1,500,2;4,-7,2"), S_OK);  // 500 out of range
    const auto journal = DeviceJournal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].result, E_INVALIDARG);
    EXPECT_EQ(journal[1].result, S_OK);
}

TEST_F(CameraControlsTest, MissingArgumentsAreRefused) {
    EXPECT_EQ(ApplyCameraControls(nullptr, u"1,50,2"), E_POINTER);
    EXPECT_EQ(ApplyCameraControls(m_camera.Get(), nullptr), E_POINTER);
    EXPECT_EQ(ApplyVideoProcAmpControls(nullptr, u"1,50,2"), E_POINTER);
}

// A Set that does not return in 500 ms has its I/O cancelled every 50 ms; the caller goes on only
// once it returns, and a Set that ends by the cancel lets the next entry run.
TEST_F(CameraControlsTest, ABlockedSetIsCancelledAfterTheFirstWaitAndThenRepeatedly) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;
    ScriptDeviceCall({kCamera, "Set", "CameraControl 1,", S_OK, Blocking::UntilReleased, 1});
    haldor::testing::WaitingCall call(
        [&] { return ApplyCameraControls(m_camera.Get(), u"1,10,2;4,-5,2"); });
    ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1));
    haldor::ManualClock::Advance(499);
    EXPECT_EQ(haldor::devices::testing::CancelRequestCount(), 0);
    ASSERT_TRUE(haldor::testing::StepTheWaitsUntil(
        [] { return haldor::devices::testing::CancelRequestCount() >= 3; }, 50));
    EXPECT_TRUE(call.StillWaiting());
    haldor::devices::testing::ReleaseBlockedDeviceCalls();
    EXPECT_EQ(call.ResultSteppingTheClock(50), S_OK);
    EXPECT_EQ(SetsMade(),
              (std::vector<std::string>{"CameraControl 1,10,2", "CameraControl 4,-5,2"}));
}

TEST_F(CameraControlsTest, ASetEndedByTheCancelLetsTheNextEntryRun) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;
    ScriptDeviceCall({kCamera, "Set", "CameraControl 1,", S_OK, Blocking::UntilCancelled, 1});
    haldor::testing::WaitingCall call(
        [&] { return ApplyCameraControls(m_camera.Get(), u"1,10,2;4,-5,2"); });
    // The bound counts from when the worker reached the driver, however late a busy machine
    // lets it start.
    ASSERT_TRUE(haldor::testing::WaitUntil(
        [] { return haldor::devices::testing::BlockedDeviceCallCount() == 1; }));
    EXPECT_EQ(call.ResultSteppingTheClock(50), S_OK);
    const auto journal = DeviceJournal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].result, HRESULT_FROM_WIN32(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(journal[1].detail, "CameraControl 4,-5,2");
    EXPECT_GE(haldor::devices::testing::CancelRequestCount(), 1);
}

// A driver that never returns does not hang the caller: past the bound the worker is given up,
// the remaining entries are skipped, and the worker, once its call returns, touches nothing that
// is gone (the sanitizers watch that) and is destroyed at the next call.
TEST_F(CameraControlsTest, AHungDriverIsAbandonedAfterTheBound) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;
    ScriptDeviceCall({kCamera, "Set", "CameraControl 1,", S_OK, Blocking::UntilReleased, 1});
    haldor::testing::WaitingCall call(
        [&] { return ApplyCameraControls(m_camera.Get(), u"1,10,2;4,-5,2"); });
    ASSERT_TRUE(haldor::testing::WaitUntil(
        [] { return haldor::devices::testing::BlockedDeviceCallCount() == 1; }));
    EXPECT_EQ(call.ResultSteppingTheClock(50), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    EXPECT_GE(GetTickCount64(), haldor::camera_control::kAbandonAfterMs);
    EXPECT_EQ(haldor::camera_control::AbandonedWorkerCount(), 1u);
    m_camera.Reset();  // the abandoned worker holds its own reference
    haldor::devices::testing::ReleaseBlockedDeviceCalls();
    ASSERT_TRUE(haldor::testing::WaitUntil(
        [] { return haldor::camera_control::AbandonedWorkerCount() == 0; }));
    EXPECT_EQ(SetsMade(), std::vector<std::string>{"CameraControl 1,10,2"});
}

}  // namespace camera_control_thread_test
