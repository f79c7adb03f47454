// Script plug-ins, the eye tracker and the host context of the dialog.
#include "app/main_dialog.h"
#include "app/script_dll_property_bag.h"

void CHaldorDlg::CreateScriptMembers(IZorvicScriptDllPropertyBag* scriptPropertyBag) {
    m_scriptPropertyBag = scriptPropertyBag;
}

void CHaldorDlg::ReleaseHostContext() noexcept {}

void CHaldorDlg::ReleaseScriptContexts() noexcept {}
