#include "htmlui/html_ui_event.h"

#include <new>

HRESULT CControlHtmlDlg::CHtmlUIEvent::CreateInstance(ComPtr<CHtmlUIEvent>* slot) {
    if (slot == nullptr) {
        return E_POINTER;
    }
    try {
        *slot = new CHtmlUIEvent();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

CControlHtmlDlg::CHtmlUIEvent::~CHtmlUIEvent() {
    for (BSTR text : {Text1, Text2, Text3, Text4, FrameName}) {
        SysFreeString(text);
    }
}

HRESULT CControlHtmlDlg::CHtmlUIEvent::Run() {
    return Dialog != nullptr ? Dialog->ExecuteUIEvent(this) : E_UNEXPECTED;
}

void CControlHtmlDlg::CHtmlUIEvent::SetFrame(const WCHAR* frameName, UINT64 frameId) {
    BSTR copy = nullptr;
    if (frameName != nullptr) {
        copy = SysAllocString(frameName);
        if (copy == nullptr) {
            throw std::bad_alloc();
        }
    }
    SysFreeString(FrameName);
    FrameName = copy;
    FrameId = frameId;
}
