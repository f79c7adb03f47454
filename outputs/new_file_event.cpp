#include "outputs/new_file_event.h"

#include "app/main_dialog.h"
#include "control/automation/fired_text.h"
#include "control/automation/haldor_proxy.h"

void FireNewFileEvent(CHaldorDlg& dialog, const CString& file, LONG flags,
                      const CString& channelName) {
    if (CHaldorProxy* const clients = dialog.m_appEventQueue.RegisteredAutomationObject()) {
        const FiredText fileText(file);
        const FiredText channelText(channelName);
        clients->Fire_OnNewFile(fileText.Get(), flags, 0, channelText.Get());
    }
}
