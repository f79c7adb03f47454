#include "app/game_source_pending_calls.h"

#include "app/main_dialog.h"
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
