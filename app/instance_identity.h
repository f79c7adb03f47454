// The identity of one main dialog among the running instances: its number, the named mutex it
// owns for its whole life (so another process, or another dialog of this process, takes the next
// number), and the names derived from the number.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

namespace haldor::app {

// The most instance numbers tried. Mutex creation can fail for every number (a channel name
// that makes no valid mutex name, a runtime folder that is refused); a bounded search then
// fails instead of spinning.
inline constexpr UINT kMaxInstanceNumber = 256;

// The instance mutex, owned by the thread that claimed it; released and closed when it goes.
class InstanceMutex {
public:
    InstanceMutex() = default;
    ~InstanceMutex();
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

    // Takes the first free number from 1 up: S_OK, or the last error of the last try as an
    // HRESULT when no number up to kMaxInstanceNumber could be had. A held number is given up
    // first.
    HRESULT Claim(const CString& customChannel);
    // Gives up ownership, so that a new instance may take the number; the handle stays open.
    void Release();

    UINT Number() const { return m_number; }
    const CString& Name() const { return m_name; }
    bool Held() const { return m_handle != nullptr; }

private:
    void Close();

    HANDLE m_handle = nullptr;
    UINT m_number = 0;
    CString m_name;
    bool m_owned = false;
};

// "Ostrel-…-Haldor-<n>", or "Ostrel-…-HaldorCustom-<channel>-<n>" with a custom channel.
CString InstanceMutexName(const CString& customChannel, UINT number);

// The virtual-camera channel name of instance `number`. `registrationPending` is set when the
// first show must register a device for the channel (no custom channel and no device of ours
// serves it yet), cleared otherwise.
CString VirtualCameraChannelName(const CString& customChannel, UINT number,
                                 BOOL& registrationPending);

// "Zorvic_AudioProxy_<new GUID without braces>"; empty when no GUID could be made.
CString MakeAudioProxyName();

}  // namespace haldor::app
