#include "devices/ks_event_registration.h"

#include <gtest/gtest.h>

#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_filter.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

namespace {

using haldor::devices::testing::CatalogueBuilder;
using haldor::devices::testing::ResetDeviceCatalogue;
using haldor::devices::testing::SignalDeviceEvent;

constexpr char16_t kCamera[] = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#{65e8773d}";
constexpr GUID kEncoderEvents{
    0x1F6F1C31, 0x7EF3, 0x4D2D, {0x9A, 0x5D, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};

class KsEventRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogueBuilder()
            .Camera(kCamera, u"Camera")
            .KsValue({kEncoderEvents, 1, {}, {}, {0}})
            .Install();
        m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override {
        CloseHandle(m_event);
        ResetDeviceCatalogue();
    }

    // A registration of the camera's event, enabled as a device owner enables it.
    KsEventRegistration Enabled() {
        KsEventRegistration registration;
        registration.m_event = m_event;
        EXPECT_EQ(haldor::devices::CreateDeviceFilter(
                      kCamera, uuidof<IKsControl>(),
                      reinterpret_cast<void**>(registration.m_control.GetAddressOf())),
                  S_OK);
        KSEVENT event{kEncoderEvents, 1, KSEVENT_TYPE_ENABLE};
        KSEVENTDATA data = EventHandleNotification(m_event);
        ULONG returned = 0;
        EXPECT_EQ(
            registration.m_control->KsEvent(&event, sizeof event, &data, sizeof data, &returned),
            S_OK);
        return registration;
    }

    HANDLE m_event = nullptr;
};

TEST_F(KsEventRegistrationTest, DisablingEndsTheNotificationAndLetsGoOfTheControl) {
    KsEventRegistration registration = Enabled();
    EXPECT_EQ(SignalDeviceEvent(kCamera, kEncoderEvents, 1), 1);
    registration.Disable();
    EXPECT_EQ(registration.m_control, nullptr);
    EXPECT_EQ(SignalDeviceEvent(kCamera, kEncoderEvents, 1), 0);
    // The handle is its owner's: still open.
    EXPECT_TRUE(SetEvent(m_event));
    registration.Disable();  // nothing left to disable
}

}  // namespace
