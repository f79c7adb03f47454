// The frame around a modal loop a page's request runs inside an HTML dialog: the loop counts in
// the dialog's busy count (an auto dialog does not close itself under it, and the dialog is not
// deleted meanwhile) and the main dialog's modeless windows are disabled while it runs.
#pragma once

#include <optional>

#include "app/enable_modeless_guard.h"
#include "htmlui/control_html_dlg.h"

class ModalFrame {
public:
    explicit ModalFrame(CControlHtmlDlg& dialog) : m_dialog(dialog) {
        m_dialog.EnterModalChild();
        if (m_dialog.m_mainDialog != nullptr) {
            m_modeless.emplace(*m_dialog.m_mainDialog);
        }
    }
    // Modeless windows come back first, then the loop stops counting.
    ~ModalFrame() {
        m_modeless.reset();
        m_dialog.LeaveModalChild();
    }
    ModalFrame(const ModalFrame&) = delete;
    ModalFrame& operator=(const ModalFrame&) = delete;

private:
    CControlHtmlDlg& m_dialog;
    std::optional<CEnableModelessGuard> m_modeless;
};

// The steps after a modal loop ran inside `dialog`: an auto dialog takes the foreground back,
// then closes when the user left it meanwhile.
inline void FinishModalLoop(CControlHtmlDlg& dialog) {
    dialog.ReclaimForeground();
    dialog.CloseIfDeactivated();
}

// Runs `loop` in the frame, then the after-modal steps; what the loop answered.
template <class Loop>
auto RunInModalFrame(CControlHtmlDlg& dialog, Loop loop) {
    auto result = [&] {
        const ModalFrame frame(dialog);
        return loop();
    }();
    FinishModalLoop(dialog);
    return result;
}
