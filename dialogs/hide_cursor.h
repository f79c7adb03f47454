// A one-pixel, nearly transparent window (kLayeredPopupTemplate) placed under the pointer while
// a game is controlled: the pointer shows no cursor while it is over it, and the game keeps the
// focus.
#pragma once

#include "platform/mfc/dialog.h"

class CHideCursor : public CDialog {
public:
    explicit CHideCursor(CWnd* parent = nullptr);

protected:
    // One pixel, with a constant alpha of 1.
    BOOL OnInitDialog() override;
    // WM_SETCURSOR: no cursor, handled.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
