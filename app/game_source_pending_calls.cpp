#include "app/game_source_pending_calls.h"

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "sources/video_source.h"

void RebuildGameSourceList(CHaldorDlg& owner, CZorvicGameSourceXML& list) {
    CAutoLock lock(&owner.m_gameSourceListLock);
    list = owner.m_gameSourceList;
}

INT FindGameSourceTarget(const CVideoSource&, const CZorvicGameSourceXML&) {
    return 0;
}

bool IsDescendantProcess(DWORD processId, DWORD ancestorId) {
    return processId == ancestorId;
}

bool IsActiveTrackingExcepted(CHaldorDlg&, DWORD) {
    return false;
}

CString SourceItemListText(const CVideoSource& source) {
    CString text;
    for (const CVideoItem* item : source.items) {
        WCHAR id[40] = {};
        StringFromGUID2(item->id, id, 40);
        if (!text.IsEmpty()) {
            text += u',';
        }
        text += id;
    }
    return text;
}
