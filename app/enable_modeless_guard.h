// Keeps the dialog's modeless windows disabled for the life of a modal loop: counted, so nested
// modal loops disable once and enable once (CHaldorDlg::EnableModelessCounted).
#pragma once

class CHaldorDlg;

class CEnableModelessGuard {
public:
    explicit CEnableModelessGuard(CHaldorDlg& dialog);
    ~CEnableModelessGuard();
    CEnableModelessGuard(const CEnableModelessGuard&) = delete;
    CEnableModelessGuard& operator=(const CEnableModelessGuard&) = delete;

private:
    CHaldorDlg& m_dialog;
};
