#include "htmlui/html_ui_event.h"

#include "htmlui/counted_instance.h"

HRESULT CControlHtmlDlg::CHtmlUIEvent::CreateInstance(ComPtr<CHtmlUIEvent>* slot) {
    return CreateCountedInstance(slot, [] { return new CHtmlUIEvent(); });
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
