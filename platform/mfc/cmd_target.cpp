// Table lookup for message maps.
#include "platform/mfc/cmd_target.h"

#include "platform/ui/ui_messages.h"

using haldor::mfc::MessageCall;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

bool CCmdTarget::DispatchToMap(MessageCall& call) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            if (entry->nMessage == call.message && entry->nCode == call.code &&
                entry->nID <= call.id && call.id <= entry->nLastID) {
                // The handler may destroy this object; nothing of it is touched afterwards.
                if (entry->pfn(*this, call)) {
                    return true;
                }
            }
        }
    }
    return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* /*pExtra*/, void* /*pHandlerInfo*/) {
    MessageCall call;
    call.message = WM_COMMAND;
    call.id = nID;
    call.code = static_cast<UINT>(nCode);
    return DispatchToMap(call) ? TRUE : FALSE;
}
