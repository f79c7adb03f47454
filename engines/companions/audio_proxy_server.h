// The audio proxy server: told its name and a value (the host passes -1), then started. Start
// runs the server's thread, a platform thread with a message queue, which ends when WM_QUIT is
// posted to its thread id, as the host stops it. The host learns the thread through
// GetThread.
//
// Simulated: the thread serves no clients; it pumps its queue until told to quit.
#pragma once

#include <mutex>
#include <string>

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

// {84FA38A2-9B2F-4123-8792-B34BDAA4360F}
inline constexpr CLSID CLSID_ZorvicAudioProxyServer{
    0x84FA38A2, 0x9B2F, 0x4123, {0x87, 0x92, 0xB3, 0x4B, 0xDA, 0xA4, 0x36, 0x0F}};

struct IZorvicAudioProxyServer : IUnknown {
    // {D53B5858-D23F-4A68-8C4F-A76C94EF68A9}
    static constexpr InterfaceId<IZorvicAudioProxyServer> iid{
        {0xD53B5858, 0xD23F, 0x4A68, {0x8C, 0x4F, 0xA7, 0x6C, 0x94, 0xEF, 0x68, 0xA9}}};

    // Slot 3. E_POINTER without a name.
    virtual HRESULT SetName(const WCHAR* name) = 0;
    // Slot 4.
    virtual HRESULT SetValue(LONG value) = 0;
    // Slot 5. Starts the thread; S_FALSE when it runs already, E_UNEXPECTED without a name.
    virtual HRESULT Start() = 0;
    // Slot 6. The thread's id and a new handle to it (signalled when it has ended) that the
    // caller closes; E_UNEXPECTED before Start.
    virtual HRESULT GetThread(DWORD* threadId, HANDLE* thread) = 0;
};

namespace haldor::companions {

class AudioProxyServer final : public ComObject<IZorvicAudioProxyServer> {
public:
    explicit AudioProxyServer(IUnknown* outer = nullptr);
    // A thread still running is told to quit and waited for.
    ~AudioProxyServer() override;

    HRESULT SetName(const WCHAR* name) override;
    HRESULT SetValue(LONG value) override;
    HRESULT Start() override;
    HRESULT GetThread(DWORD* threadId, HANDLE* thread) override;

private:
    static DWORD ServeMessages(LPVOID server);

    std::mutex m_lock;
    std::u16string m_name;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
