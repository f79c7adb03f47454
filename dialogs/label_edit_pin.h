// The edit control of a list row being renamed, held where its owner placed it: the list moves
// and sizes its edit as the text grows, which would cover the Lock and Visible cells.
#pragma once

#include "platform/mfc/edit_ctrl.h"

class CLabelEditPin : public CEdit {
public:
    // Binds the list's edit and keeps its left edge and width at `place`'s from now on.
    void Pin(HWND edit, const RECT& place);
    // Lets the edit go; nothing when none is pinned.
    void Release();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT m_place{};
};
