#include "platform/ui/raw_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

using RawInputTest = UiTest;

constexpr USHORT kGenericDesktop = 0x01;
constexpr USHORT kMouse = 0x02;
constexpr USHORT kKeyboard = 0x06;

std::vector<RAWINPUTDEVICE> Registered() {
    UINT count = 0;
    EXPECT_EQ(GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE)), 0u);
    std::vector<RAWINPUTDEVICE> devices(count);
    if (count > 0) {
        EXPECT_EQ(GetRegisteredRawInputDevices(devices.data(), &count, sizeof(RAWINPUTDEVICE)),
                  count);
    }
    return devices;
}

TEST_F(RawInputTest, RegistrationsAreReplacedByUsageAndRemoved) {
    HWND hwnd = CreateRecordingWindow();
    RAWINPUTDEVICE devices[] = {
        {kGenericDesktop, kMouse, RIDEV_INPUTSINK, hwnd},
        {kGenericDesktop, kKeyboard, 0, nullptr},
    };
    ASSERT_TRUE(RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE)));
    RAWINPUTDEVICE again{kGenericDesktop, kMouse, 0, nullptr};
    ASSERT_TRUE(RegisterRawInputDevices(&again, 1, sizeof again));
    auto registered = Registered();
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0].usUsage, kKeyboard);
    EXPECT_EQ(registered[1].usUsage, kMouse);
    EXPECT_EQ(registered[1].hwndTarget, nullptr);

    UINT tooFew = 1;
    RAWINPUTDEVICE one[1];
    EXPECT_EQ(GetRegisteredRawInputDevices(one, &tooFew, sizeof(RAWINPUTDEVICE)),
              static_cast<UINT>(-1));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tooFew, 2u);

    RAWINPUTDEVICE removals[] = {{kGenericDesktop, kMouse, RIDEV_REMOVE, nullptr},
                                 {kGenericDesktop, kKeyboard, RIDEV_REMOVE, nullptr}};
    ASSERT_TRUE(RegisterRawInputDevices(removals, 2, sizeof(RAWINPUTDEVICE)));
    EXPECT_TRUE(Registered().empty());
    DestroyWindow(hwnd);
}

TEST_F(RawInputTest, ABadEntryChangesNothing) {
    HWND gone = CreateRecordingWindow();
    DestroyWindow(gone);
    RAWINPUTDEVICE good{kGenericDesktop, kMouse, 0, nullptr};
    struct Case {
        RAWINPUTDEVICE bad;
        DWORD error;
    } cases[] = {
        {{kGenericDesktop, kKeyboard, RIDEV_INPUTSINK, nullptr}, ERROR_INVALID_PARAMETER},
        {{kGenericDesktop, kKeyboard, RIDEV_REMOVE, gone}, ERROR_INVALID_PARAMETER},
        {{kGenericDesktop, kKeyboard, 0, gone}, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        RAWINPUTDEVICE pair[] = {good, c.bad};
        EXPECT_FALSE(RegisterRawInputDevices(pair, 2, sizeof(RAWINPUTDEVICE)));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_TRUE(Registered().empty());
    }
    EXPECT_FALSE(RegisterRawInputDevices(&good, 1, 8));
    EXPECT_FALSE(RegisterRawInputDevices(nullptr, 1, sizeof(RAWINPUTDEVICE)));
    EXPECT_EQ(GetRegisteredRawInputDevices(nullptr, nullptr, sizeof(RAWINPUTDEVICE)),
              static_cast<UINT>(-1));
}

}  // namespace
}  // namespace haldor::ui::testing
