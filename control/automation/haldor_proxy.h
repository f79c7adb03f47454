// The automation object: what another process creates to drive a dialog of its own. This is its
// least form, the part the notification queue fires at: the events connection its clients
// advise their sinks to, and the scene item they see as current. Its properties, commands and
// the dialog it builds come with its transport.
//
// Whoever builds the object's dialog registers the object with that dialog's notification queue
// (AppEventQueue::RegisterAutomationObject) and unregisters it, or destroys the dialog, before
// the object's last reference goes.
#pragma once

#include "control/automation/haldor_events_proxy.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

class CHaldorProxy : public ComObject<IUnknown>, public CProxy_IHaldorEvents {
public:
    explicit CHaldorProxy(IUnknown* outer = nullptr);
    ~CHaldorProxy() override;

    // The item becomes the current one, held by a reference; the previous one is released. Null
    // leaves no current item. UI thread only, as every call of the object.
    void SetCurrentVideoItem(IUnknown* item);
    ComPtr<IUnknown> CurrentVideoItem() const { return m_currentVideoItem; }

private:
    ComPtr<IUnknown> m_currentVideoItem;
};
