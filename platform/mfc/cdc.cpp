// Device-context objects.
#include "platform/mfc/cdc.h"

#include "platform/mfc/cwnd.h"
#include "platform/mfc/thread_state.h"

CDC::~CDC() {
    DeleteDC();
}

CDC* CDC::FromHandle(HDC hdc) {
    if (hdc == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CDC>& object = haldor::mfc::CurrentThreadState().temporaryDcs[hdc];
    if (!object) {
        object = std::make_unique<CDC>();
        object->m_hDC = hdc;
    }
    return object.get();
}

BOOL CDC::Attach(HDC hdc) {
    if (m_hDC != nullptr || hdc == nullptr) {
        return FALSE;
    }
    m_hDC = hdc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC hdc = m_hDC;
    m_hDC = nullptr;
    return hdc;
}

BOOL CDC::CreateCompatibleDC(CDC* other) {
    return Attach(::CreateCompatibleDC(other ? other->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
    HDC hdc = Detach();
    return hdc != nullptr ? ::DeleteDC(hdc) : FALSE;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
    // The paint DC belongs to EndPaint, not to DeleteDC.
    if (m_hDC != nullptr) {
        ::EndPaint(m_hWnd, &m_ps);
        m_hDC = nullptr;
    }
}
