#include "platform/dshow/device_call_gate.h"

#include <gtest/gtest.h>

#include "platform/clock/test_watchdog.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/device_filter.h"
#include "platform/dshow/device_test_support.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"

namespace haldor::devices::testing {
namespace {

using DeviceCallGateTest = DeviceCatalogueTest;

constexpr char16_t kGateCamera[] = u"@device:pnp:\\\\?\\usb#vid_1111&pid_2222#1#{65e8773d}\\global";

void InstallFocusCamera() {
    CatalogueBuilder()
        .Camera(kGateCamera, u"Webcam")
        .CameraControl({CameraControl_Focus, 0, 255, 1, 0, 3, 0, 1})
        .Install();
}

void WaitForBlockedCalls(int count) {
    ASSERT_TRUE(::haldor::testing::WaitUntil([&] { return BlockedDeviceCallCount() == count; }));
}

// A thread that makes one Set call on the camera and keeps its result.
class SetCaller {
public:
    SetCaller() {
        ComPtr<IAMCameraControl> camera;
        EXPECT_EQ(CreateDeviceFilter(kGateCamera, uuidof<IAMCameraControl>(),
                                     reinterpret_cast<void**>(camera.GetAddressOf())),
                  S_OK);
        m_thread = CreateThread(nullptr, 0, &SetCaller::Run, camera.Detach(), 0, nullptr);
    }
    ~SetCaller() { CloseHandle(m_thread); }

    HANDLE thread() const { return m_thread; }
    HRESULT Wait() {
        EXPECT_EQ(WaitForSingleObject(m_thread, 10000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeThread(m_thread, &code);
        return static_cast<HRESULT>(code);
    }

private:
    static DWORD Run(LPVOID parameter) {
        ComPtr<IAMCameraControl> camera;
        camera.Attach(static_cast<IAMCameraControl*>(parameter));
        return static_cast<DWORD>(camera->Set(CameraControl_Focus, 40, 2));
    }

    HANDLE m_thread;
};

TEST_F(DeviceCallGateTest, BlockedCallEndsWhenItsThreadIsCancelled) {
    InstallFocusCamera();
    ScriptDeviceCall({kGateCamera, "Set", "", S_OK, Blocking::UntilCancelled, 1});
    SetCaller caller;
    WaitForBlockedCalls(1);
    EXPECT_EQ(CancelSynchronousIo(caller.thread()), TRUE);
    EXPECT_EQ(caller.Wait(), HRESULT_FROM_WIN32(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(BlockedDeviceCallCount(), 0);
    const auto journal = DeviceJournal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].result, HRESULT_FROM_WIN32(ERROR_OPERATION_ABORTED));
}

TEST_F(DeviceCallGateTest, StuckCallIgnoresCancelsUntilReleased) {
    InstallFocusCamera();
    ScriptDeviceCall({kGateCamera, "Set", "", S_OK, Blocking::UntilReleased, 1});
    SetCaller caller;
    WaitForBlockedCalls(1);
    EXPECT_EQ(CancelSynchronousIo(caller.thread()), TRUE);
    EXPECT_EQ(CancelSynchronousIo(caller.thread()), TRUE);
    EXPECT_EQ(CancelRequestCount(), 2);
    EXPECT_EQ(BlockedDeviceCallCount(), 1);
    ReleaseBlockedDeviceCalls();
    // Released, the call reaches the device.
    EXPECT_EQ(caller.Wait(), S_OK);
    const std::optional<DeviceEntry> camera = FindDevice(kGateCamera);
    EXPECT_EQ(camera->cameraControls[0].value, 40);
}

TEST_F(DeviceCallGateTest, CancellingAThreadWithoutBlockedCallsFails) {
    EXPECT_EQ(CancelSynchronousIo(GetCurrentThread()), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
    EXPECT_EQ(CancelSynchronousIo(nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace haldor::devices::testing
