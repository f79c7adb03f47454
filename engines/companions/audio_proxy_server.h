// The audio proxy server: told its name and a value (the host passes -1), then started. Start
// runs the server's thread, a platform thread with a message queue, which ends when WM_QUIT is
// posted to its thread id, as the host stops it. The host learns the thread through
// GetThread.
//
// Simulated: the thread serves no clients; it pumps its queue until told to quit.
#pragma once

#include <mutex>
#include <string>

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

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
