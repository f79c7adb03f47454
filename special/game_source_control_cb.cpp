#include "special/game_source_control_cb.h"

#include "app/main_dialog.h"

namespace {

HRESULT RaiseGameEvent(CHaldorDlg* owner, const WCHAR* event) {
    if (owner != nullptr) {
        owner->m_appEventQueue.PostAppOnEvent(event, nullptr, nullptr);
    }
    return S_OK;
}

}  // namespace

HRESULT CZorvicGameSourceControlCB::OnGameConnect() {
    return RaiseGameEvent(m_owner, u"OnGameConnect");
}

HRESULT CZorvicGameSourceControlCB::OnGameDisconnect() {
    return RaiseGameEvent(m_owner, u"OnGameDisconnect");
}
