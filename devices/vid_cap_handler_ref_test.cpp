#include "devices/vid_cap_handler_ref.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

namespace {

// A device control that records the notifications it is asked to disable.
class RecordingControl : public ComObject<IKsControl> {
public:
    HRESULT KsProperty(KSPROPERTY*, ULONG, LPVOID, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT KsEvent(KSEVENT* event, ULONG, LPVOID data, ULONG dataLength, ULONG*) override {
        EXPECT_EQ(event, nullptr);
        EXPECT_EQ(dataLength, sizeof(KSEVENTDATA));
        const auto* eventData = static_cast<const KSEVENTDATA*>(data);
        EXPECT_EQ(eventData->NotificationType, KSEVENTF_EVENT_HANDLE);
        // The event must still be open while the device is told to stop using it.
        EXPECT_EQ(WaitForSingleObject(eventData->EventHandle.Event, 0), WAIT_TIMEOUT);
        disabled.push_back(eventData->EventHandle.Event);
        return S_OK;
    }
    std::vector<HANDLE> disabled;
};

TEST(VidCapHandlerRefTest, TheEventStartsUnsignalledAndResetsItselfAfterAWait) {
    ComPtr<CVideoSourceVidCapHandlerRef> handler(new CVideoSourceVidCapHandlerRef);
    ASSERT_NE(handler->m_signalEvent, nullptr);
    EXPECT_EQ(WaitForSingleObject(handler->m_signalEvent, 0), WAIT_TIMEOUT);
    SetEvent(handler->m_signalEvent);
    EXPECT_EQ(WaitForSingleObject(handler->m_signalEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(handler->m_signalEvent, 0), WAIT_TIMEOUT);
    EXPECT_EQ(handler->m_handler.Get(), nullptr);
}

TEST(VidCapHandlerRefTest, DestructionDisablesTheNotificationOnceAndReleasesTheControl) {
    ComPtr<RecordingControl> control(new RecordingControl);
    HANDLE event = nullptr;
    {
        ComPtr<CVideoSourceVidCapHandlerRef> handler(new CVideoSourceVidCapHandlerRef);
        handler->m_handler = control.Get();
        event = handler->m_signalEvent;
    }
    EXPECT_EQ(control->disabled, std::vector<HANDLE>{event});
    EXPECT_EQ(control.Detach()->Release(), 0u);
}

}  // namespace
