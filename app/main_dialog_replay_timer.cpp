// Timer 107: replay outputs scheduled to start later get their start command once the delay
// passed, and again on every tick until the command marked them started.
#include <vector>

#include "app/main_dialog.h"
#include "app/replay_start_command.h"
#include "platform/clock/clock.h"

void CHaldorDlg::OnReplayStartTimer() {
    // ChangeStream takes the outputs lock again on this thread (the lock is re-entrant) and may
    // add or remove outputs, so the due channels are gathered before any command is applied.
    CAutoLock outputsLock(&m_outputsLock);
    const ULONGLONG now = GetTickCount64();
    std::vector<CString> due;
    for (const auto& [channel, output] : m_outputs) {
        if (output.writer.targetType == u"replay" && output.writer.scheduleEnabled == 0 &&
            IsReplayStartDue(output.writer.startTime, output.writer.delay, now)) {
            due.push_back(channel);
        }
    }
    for (const CString& channel : due) {
        const CString command = BuildReplayStartCommand(channel);
        if (!command.IsEmpty()) {
            ChangeStream(command, 0);
        }
    }
}
