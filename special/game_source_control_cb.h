// The callback the game control component tells the dialog through that its game connected or
// went: the pages and automation clients hear "OnGameConnect" and "OnGameDisconnect". It points
// back at the dialog, which outlives it, without a reference. The component calls it on any
// thread.
#pragma once

#include "engines/companions/companion_interfaces.h"
#include "platform/com/com_object.h"

class CHaldorDlg;

class CZorvicGameSourceControlCB : public ComObject<IZorvicGameSourceControlCB> {
public:
    // S_OK; nothing is raised while the callback has no owner.
    HRESULT OnGameConnect() override;
    HRESULT OnGameDisconnect() override;

    CHaldorDlg* m_owner = nullptr;  // set by the dialog before the callback is handed out
};
