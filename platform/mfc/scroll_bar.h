// CScrollBar: a "ScrollBar" control.
#pragma once

#include "platform/controls/controls.h"
#include "platform/mfc/cwnd.h"

class CScrollBar : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_SCROLLBAR, u"", style, rect, parent, id);
    }

    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) {
        if (info == nullptr) {
            return FALSE;
        }
        info->cbSize = sizeof(SCROLLINFO);
        ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
        return TRUE;
    }
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) {
        if (info == nullptr) {
            return FALSE;
        }
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    int SetScrollPos(int position, BOOL redraw = TRUE) {
        return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw);
    }
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) {
        ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
    }
    void GetScrollRange(int* minimum, int* maximum) const {
        ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum);
    }
};
