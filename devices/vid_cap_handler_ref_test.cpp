#include "devices/vid_cap_handler_ref.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

namespace {

// A device control that records the notifications it is asked to enable and to disable, by
// event handle.
class RecordingControl : public ComObject<IKsControl> {
public:
    HRESULT KsProperty(KSPROPERTY*, ULONG, LPVOID, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT KsEvent(KSEVENT* event, ULONG, LPVOID data, ULONG dataLength, ULONG*) override {
        EXPECT_EQ(dataLength, sizeof(KSEVENTDATA));
        const auto* eventData = static_cast<const KSEVENTDATA*>(data);
        EXPECT_EQ(eventData->NotificationType, KSEVENTF_EVENT_HANDLE);
        // The event must still be open while the device is told to use it or to stop using it.
        EXPECT_EQ(WaitForSingleObject(eventData->EventHandle.Event, 0), WAIT_TIMEOUT);
        if (event == nullptr) {
            disabled.push_back(eventData->EventHandle.Event);
            return S_OK;
        }
        EXPECT_TRUE(event->Set == KSEVENTSETID_VIDCAPTOSTI);
        EXPECT_EQ(event->Id, static_cast<ULONG>(KSEVENT_VIDCAP_AUTO_UPDATE));
        enabled.push_back(eventData->EventHandle.Event);
        return enableResult;
    }
    std::vector<HANDLE> enabled;
    std::vector<HANDLE> disabled;
    HRESULT enableResult = S_OK;
};

TEST(VidCapHandlerRefTest, TheEventStartsUnsignalledAndResetsItselfAfterAWait) {
    ComPtr<CVideoSourceVidCapHandlerRef> handler(new CVideoSourceVidCapHandlerRef);
    ASSERT_NE(handler->m_signalEvent, nullptr);
    EXPECT_EQ(WaitForSingleObject(handler->m_signalEvent, 0), WAIT_TIMEOUT);
    SetEvent(handler->m_signalEvent);
    EXPECT_EQ(WaitForSingleObject(handler->m_signalEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(handler->m_signalEvent, 0), WAIT_TIMEOUT);
    EXPECT_EQ(handler->m_registration.m_control.Get(), nullptr);
}

TEST(VidCapHandlerRefTest, DestructionDisablesTheNotificationOnceAndReleasesTheControl) {
    ComPtr<RecordingControl> control(new RecordingControl);
    HANDLE event = nullptr;
    {
        ComPtr<CVideoSourceVidCapHandlerRef> handler(new CVideoSourceVidCapHandlerRef);
        handler->m_registration.m_control = control.Get();
        event = handler->m_signalEvent;
    }
    EXPECT_EQ(control->disabled, std::vector<HANDLE>{event});
    EXPECT_EQ(control.Detach()->Release(), 0u);
}

// Starting a device again must not stack a second notification on it, and a handler moved to
// another control must not leave the first one signalling.
TEST(VidCapHandlerRefTest, ANotificationIsEnabledOncePerControlAndTheOldOneGoesFirst) {
    ComPtr<RecordingControl> first(new RecordingControl);
    ComPtr<RecordingControl> second(new RecordingControl);
    ComPtr<CVideoSourceVidCapHandlerRef> handler(new CVideoSourceVidCapHandlerRef);
    const HANDLE event = handler->m_signalEvent;
    const ComPtr<IKsControl> firstControl(first.Get());
    const ComPtr<IKsControl> secondControl(second.Get());

    EXPECT_EQ(handler->EnableNotification(firstControl), S_OK);
    EXPECT_EQ(handler->EnableNotification(firstControl), S_FALSE);
    EXPECT_EQ(first->enabled, std::vector<HANDLE>{event});
    EXPECT_TRUE(first->disabled.empty());

    EXPECT_EQ(handler->EnableNotification(secondControl), S_OK);
    EXPECT_EQ(first->disabled, std::vector<HANDLE>{event});
    EXPECT_EQ(second->enabled, std::vector<HANDLE>{event});
    EXPECT_EQ(handler->m_registration.m_control.Get(), secondControl.Get());

    // A refused notification keeps no control to disable later.
    handler->DisableNotification();
    second->enableResult = E_NOTIMPL;
    EXPECT_EQ(handler->EnableNotification(secondControl), E_NOTIMPL);
    EXPECT_EQ(handler->m_registration.m_control.Get(), nullptr);
    EXPECT_EQ(second->disabled, std::vector<HANDLE>{event});
}

}  // namespace
