#include "engines/audio/meter_worker.h"

#include <algorithm>

#include "engines/audio/audio_engine_module.h"
#include "platform/clock/clock.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"

namespace haldor::audio {

MeterWorker::MeterWorker(std::shared_ptr<AudioEngineCore> core)
    : m_core(std::move(core)),
      m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_live(LiveObjects(), this, "meter worker"),
      m_thread() {
    m_core->RestartMeters(GetTickCount64());
    m_core->SetScheduleChanged([wake = m_wake] { SetEvent(wake); });
    m_thread = std::thread([this] { Run(); });
}

MeterWorker::~MeterWorker() {
    m_core->SetScheduleChanged(nullptr);
    m_stopping = true;
    SetEvent(m_wake);
    m_thread.join();
    CloseHandle(m_wake);
}

void MeterWorker::Run() {
    while (!m_stopping) {
        ULONGLONG now = GetTickCount64();
        std::optional<Announcement> announce;
        ULONGLONG next = m_core->RunDueMeters(now, &announce);
        if (announce) {
            PostMessageW(announce->window, announce->message, 0, 0);
        }
        DWORD timeout = INFINITE;
        if (next != ~0ull) {
            timeout = static_cast<DWORD>(std::min<ULONGLONG>(next - now, INFINITE - 1));
        }
        WaitForSingleObject(m_wake, timeout);
    }
}

}  // namespace haldor::audio
