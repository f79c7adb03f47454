#include "platform/ui/device_notices.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

using DeviceNoticesTest = UiTest;

constexpr GUID kCameraClass = {
    0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
constexpr GUID kAudioClass = {
    0x6994AD04, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

struct Notice {
    HWND hwnd;
    WPARAM event;
    GUID interfaceClass;
    std::u16string name;
    DWORD thread;
    // Of a handle notice; null for the others.
    HANDLE device = nullptr;
    HDEVNOTIFY registration = nullptr;
};

std::mutex noticesMutex;
std::vector<Notice> notices;

LRESULT NoticeProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        std::lock_guard lock(noticesMutex);
        if (header != nullptr && header->dbch_devicetype == DBT_DEVTYP_HANDLE) {
            const auto* record = reinterpret_cast<const DEV_BROADCAST_HANDLE*>(lParam);
            notices.push_back({hwnd, wParam, GUID{}, u"", GetCurrentThreadId(), record->dbch_handle,
                               record->dbch_hdevnotify});
        } else if (header != nullptr) {
            const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
            notices.push_back(
                {hwnd, wParam, record->dbcc_classguid, record->dbcc_name, GetCurrentThreadId()});
        } else {
            notices.push_back({hwnd, wParam, GUID{}, u"", GetCurrentThreadId()});
        }
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LPCWSTR NoticeClass() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = NoticeProcedure;
        windowClass.lpszClassName = u"DeviceNoticeRecorder";
        return RegisterClassW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return u"DeviceNoticeRecorder";
}

std::vector<Notice> TakeNotices() {
    std::lock_guard lock(noticesMutex);
    std::vector<Notice> taken;
    taken.swap(notices);
    return taken;
}

DEV_BROADCAST_DEVICEINTERFACE_W FilterFor(const GUID& interfaceClass) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = interfaceClass;
    return filter;
}

TEST_F(DeviceNoticesTest, NoticesReachRegisteredWindowsOnTheirOwnThreads) {
    TakeNotices();
    WindowThread cameraWatcher(NoticeClass());
    WindowThread everythingWatcher(NoticeClass());
    WindowThread audioWatcher(NoticeClass());
    auto cameraFilter = FilterFor(kCameraClass);
    auto audioFilter = FilterFor(kAudioClass);
    HDEVNOTIFY camera = RegisterDeviceNotificationW(cameraWatcher.hwnd(), &cameraFilter,
                                                    DEVICE_NOTIFY_WINDOW_HANDLE);
    HDEVNOTIFY everything = RegisterDeviceNotificationW(everythingWatcher.hwnd(), &audioFilter,
                                                        DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    HDEVNOTIFY audio =
        RegisterDeviceNotificationW(audioWatcher.hwnd(), &audioFilter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(everything, nullptr);
    ASSERT_NE(audio, nullptr);

    EXPECT_EQ(RaiseDeviceInterfaceChange(DBT_DEVICEARRIVAL, kCameraClass, u"\\\\?\\usb#cam1"), 2);
    auto received = TakeNotices();
    ASSERT_EQ(received.size(), 2u);
    for (const Notice& notice : received) {
        EXPECT_NE(notice.hwnd, audioWatcher.hwnd());
        EXPECT_EQ(notice.event, DBT_DEVICEARRIVAL);
        EXPECT_EQ(notice.interfaceClass, kCameraClass);
        EXPECT_EQ(notice.name, u"\\\\?\\usb#cam1");
        DWORD owner = notice.hwnd == cameraWatcher.hwnd() ? cameraWatcher.threadId()
                                                          : everythingWatcher.threadId();
        EXPECT_EQ(notice.thread, owner);
    }

    // An unregistered window hears nothing more.
    EXPECT_TRUE(UnregisterDeviceNotification(camera));
    EXPECT_FALSE(UnregisterDeviceNotification(camera));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RaiseDeviceInterfaceChange(DBT_DEVICEREMOVECOMPLETE, kCameraClass, u"cam1"), 1);
    received = TakeNotices();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].hwnd, everythingWatcher.hwnd());
    EXPECT_EQ(received[0].event, DBT_DEVICEREMOVECOMPLETE);
    UnregisterDeviceNotification(everything);
    UnregisterDeviceNotification(audio);
}

TEST_F(DeviceNoticesTest, AWindowOfTheRaisingThreadIsToldDirectlyAndADestroyedOneNotAtAll) {
    TakeNotices();
    HWND own =
        CreateWindowExW(0, NoticeClass(), u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    auto filter = FilterFor(kAudioClass);
    ASSERT_NE(RegisterDeviceNotificationW(own, &filter, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);
    EXPECT_EQ(RaiseDeviceInterfaceChange(DBT_DEVNODES_CHANGED, kAudioClass, nullptr), 1);
    auto received = TakeNotices();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, u"");
    EXPECT_EQ(received[0].thread, GetCurrentThreadId());
    DestroyWindow(own);
    EXPECT_EQ(RaiseDeviceInterfaceChange(DBT_DEVICEARRIVAL, kAudioClass, u"mic"), 0);
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(DeviceNoticesTest, AHandleRegistrationHearsOfItsDeviceAndNodeChangesReachEachWindowOnce) {
    TakeNotices();
    WindowThread fileWatcher(NoticeClass());
    WindowThread classWatcher(NoticeClass());
    const HANDLE file = reinterpret_cast<HANDLE>(0x4440);
    DEV_BROADCAST_HANDLE handleFilter{};
    handleFilter.dbch_size = sizeof handleFilter;
    handleFilter.dbch_devicetype = DBT_DEVTYP_HANDLE;
    handleFilter.dbch_handle = file;
    HDEVNOTIFY forFile =
        RegisterDeviceNotificationW(fileWatcher.hwnd(), &handleFilter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(forFile, nullptr);
    auto cameraFilter = FilterFor(kCameraClass);
    HDEVNOTIFY camera =
        RegisterDeviceNotificationW(fileWatcher.hwnd(), &cameraFilter, DEVICE_NOTIFY_WINDOW_HANDLE);
    HDEVNOTIFY other = RegisterDeviceNotificationW(classWatcher.hwnd(), &cameraFilter,
                                                   DEVICE_NOTIFY_WINDOW_HANDLE);

    EXPECT_EQ(RaiseDeviceHandleChange(DBT_DEVICEREMOVECOMPLETE, file), 1);
    EXPECT_EQ(RaiseDeviceHandleChange(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<HANDLE>(0x4444)),
              0);
    auto received = TakeNotices();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].hwnd, fileWatcher.hwnd());
    EXPECT_EQ(received[0].device, file);
    EXPECT_EQ(received[0].registration, forFile);
    // A handle registration hears nothing of interface classes.
    EXPECT_EQ(RaiseDeviceInterfaceChange(DBT_DEVICEARRIVAL, kCameraClass, u"cam"), 2);
    TakeNotices();

    EXPECT_EQ(RaiseDeviceNodesChanged(), 2) << "each window once, however many registrations";
    received = TakeNotices();
    ASSERT_EQ(received.size(), 2u);
    for (const Notice& notice : received) {
        EXPECT_EQ(notice.event, DBT_DEVNODES_CHANGED);
    }
    for (HDEVNOTIFY registration : {forFile, camera, other}) {
        UnregisterDeviceNotification(registration);
    }
}

TEST_F(DeviceNoticesTest, BadRegistrationsAreRefused) {
    HWND own = CreateRecordingWindow();
    auto filter = FilterFor(kCameraClass);
    auto shortFilter = filter;
    shortFilter.dbcc_size = sizeof(DEV_BROADCAST_HDR);
    auto otherType = filter;
    otherType.dbcc_devicetype = 2;
    struct Case {
        HANDLE recipient;
        LPVOID filter;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {own, nullptr, 0, ERROR_INVALID_PARAMETER},
        {own, &shortFilter, 0, ERROR_INVALID_PARAMETER},
        {own, &otherType, 0, ERROR_INVALID_PARAMETER},
        {own, &filter, DEVICE_NOTIFY_SERVICE_HANDLE, ERROR_INVALID_PARAMETER},
        {reinterpret_cast<HWND>(0x7777), &filter, 0, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(RegisterDeviceNotificationW(c.recipient, c.filter, c.flags), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    DestroyWindow(own);
}

}  // namespace
}  // namespace haldor::ui::testing
