// CDC: a device context as handlers receive it, and CPaintDC, which paints a window between
// BeginPaint and EndPaint.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/painting.h"

class CWnd;

class CDC {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Deletes a device context this object made or was given with Attach.
    virtual ~CDC();

    // The object for a handle: an attached one is not tracked, so this is always a temporary
    // object of the calling thread that lives until its next idle time. Null for null.
    static CDC* FromHandle(HDC hdc);

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC hdc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* other);
    BOOL DeleteDC();

    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    int FillRect(const RECT* rect, HBRUSH brush) { return ::FillRect(m_hDC, rect, brush); }
    // Fills with a colour without leaving a brush selected.
    void FillSolidRect(const RECT* rect, COLORREF color);
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd = nullptr;
};
