#include "htmlui/ui_event.h"

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

CUIEvent::CUIEvent() : CompletionEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    if (CompletionEvent == nullptr) {
        throw std::bad_alloc();
    }
}

CUIEvent::~CUIEvent() {
    CloseHandle(CompletionEvent);
}

HRESULT CUIEvent::Run() {
    return E_NOTIMPL;
}
