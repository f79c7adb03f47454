// The chat program's event sink: the dialog holds one while chat interaction is on, and its
// message events would run the chat commands for the dialog.
//
// No chat program exists on this system, so the sink connects to nothing and receives no events;
// it stands for the switch's state: one sink while on, none while off.
#pragma once

class CHaldorDlg;

class CHaldorSkype {
public:
    explicit CHaldorSkype(CHaldorDlg& owner);
    CHaldorSkype(const CHaldorSkype&) = delete;
    CHaldorSkype& operator=(const CHaldorSkype&) = delete;
    ~CHaldorSkype();

    // Lets go of the dialog, so that no event can reach it afterwards. Harmless twice.
    void Disconnect();

    // The dialog events go to; none once disconnected.
    CHaldorDlg* Owner() const { return m_owner; }

private:
    CHaldorDlg* m_owner;
};
