// CJXConnWindow: a message window that routes every message of its window to its owner's
// window procedure. The class window procedure keeps the owning object in the window property
// "_osl_CJXConnWindow_ptr" from WM_CREATE (the creation parameter) to WM_DESTROY; a window
// without the property gets the default procedure.
//
// The object is made without a window; Create registers the class and makes one. Its destructor
// destroys the window and unregisters the class when they exist, on the thread that made them.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/ui/window_classes.h"

class CJXConnWindow {
public:
    CJXConnWindow() = default;
    virtual ~CJXConnWindow();
    CJXConnWindow(const CJXConnWindow&) = delete;
    CJXConnWindow& operator=(const CJXConnWindow&) = delete;

    // Registers `className` and makes a message-only window of it for this object. E_UNEXPECTED
    // when it has a window; otherwise the system's error of the step that failed.
    HRESULT Create(const WCHAR* className);
    HWND Window() const { return m_window; }

    // Every message of the window; the default procedure unless a derived class handles it.
    virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT ClassWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    CString m_className;  // empty while no class is registered
};
