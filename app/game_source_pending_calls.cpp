#include "app/game_source_pending_calls.h"

#include "app/main_dialog.h"

void RebuildGameSourceList(CHaldorDlg& owner, CZorvicGameSourceXML& list) {
    CAutoLock lock(&owner.m_gameSourceListLock);
    list = owner.m_gameSourceList;
}
