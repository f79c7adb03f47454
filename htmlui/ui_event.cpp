#include "htmlui/ui_event.h"

#include "htmlui/wait_with_message_pump.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

CUIEvent::CUIEvent() : CompletionEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CUIEvent::~CUIEvent() {
    if (CompletionEvent != nullptr) {
        CloseHandle(CompletionEvent);
    }
}

DWORD CUIEvent::Wait(HANDLE extra, DWORD milliseconds) {
    const HANDLE handles[] = {CompletionEvent, extra};
    return WaitWithMessagePumpMulti(2, handles, FALSE, milliseconds);
}

HRESULT CUIEvent::Run() {
    return E_NOTIMPL;
}
