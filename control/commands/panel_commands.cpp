// The scene panel, dialogs, outputs and item editing; the sound commands of this family are in
// control/commands/sound_commands.cpp. The output commands answer what the output manager
// answered, so a caller learns when a command document failed.
#include "app/dialog_ui_event.h"
#include "app/main_dialog.h"
#include "control/automation/haldor_proxy.h"
#include "control/commands/command_families.h"
#include "control/commands/sound_commands.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"

namespace panel_commands {

// The scene panel of the target view (none: view 0).
CPropsDlg* TargetViewPanel(const CommandCall& call) {
    const CHaldorView* view = call.View(call.targetView >= 0 ? call.targetView : 0);
    return view != nullptr ? view->m_scenePanel.get() : nullptr;
}

// Editing a label needs exactly one selected row.
HRESULT EditSelectedLabel(const CommandCall& call) {
    CPropsDlg* panel = TargetViewPanel(call);
    if (panel == nullptr || panel->m_sourceList.m_hWnd == nullptr) {
        return S_OK;
    }
    CListCtrl& list = panel->m_sourceList;
    const int first = list.GetNextItem(-1, LVNI_SELECTED);
    if (first < 0 || list.GetNextItem(first, LVNI_SELECTED) >= 0) {
        return S_OK;
    }
    list.SetFocus();
    list.EditLabel(first);
    return S_OK;
}

HRESULT CancelLabelEdit(const CommandCall& call) {
    CPropsDlg* panel = TargetViewPanel(call);
    if (panel != nullptr && panel->m_sourceList.m_hWnd != nullptr) {
        panel->m_sourceList.CancelEditLabel();
    }
    return S_OK;
}

HRESULT RunOnChosenPanel(const CommandCall& call, void (CPropsDlg::*action)()) {
    if (CPropsDlg* panel = call.ChosenPanel()) {
        (panel->*action)();
    }
    return S_OK;
}

// The dialog opens later, on the window thread; its page calls run at no more than the level
// of whoever asked for it, so a page cannot lift itself to full trust through a dialog.
HRESULT QueueHtmlDialog(CommandCall& call) {
    ComPtr<CHaldorDlgUIEvent> event;
    HRESULT hr = CHaldorDlgUIEvent::Create(event.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    event->Code = CHaldorDlgUIEvent::kOpenHtmlDialog;
    event->m_value = call.name == u"newautodialog" ? 1 : 0;
    event->m_number = static_cast<UINT>(call.ChosenViewIndex());
    event->m_text1 = call.argument;
    event->m_trustLevel = call.level;
    event->m_owner = &call.dialog;
    return call.dialog.m_uiEvents.PostUIEvent(event.Get());
}

// The item the argument names in the view's scene: a braced id, or a number in list order.
HRESULT FindEditedItem(const CommandCall& call, ComPtr<CVideoItem>& item) {
    const CHaldorView* view = call.View(call.suffixView);
    const CVideoPlaceConfig* scene = view != nullptr ? view->ShownScene() : nullptr;
    if (scene == nullptr) {
        return E_INVALIDARG;
    }
    if (!call.argument.IsEmpty() && call.argument[0] == u'{') {
        GUID id;
        const HRESULT hr = CLSIDFromString(call.argument, &id);
        if (FAILED(hr)) {
            return hr;
        }
        for (const ComPtr<CVideoItem>& candidate : scene->items) {
            if (candidate->id == id) {
                item = candidate;
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }
    std::size_t number = 0;
    if (FAILED(call.ArgumentAsItemNumber(number)) || number >= scene->items.size()) {
        return E_INVALIDARG;
    }
    item = *std::next(scene->items.begin(), static_cast<long>(number));
    return S_OK;
}

HRESULT StartEditingItem(const CommandCall& call) {
    ComPtr<CVideoItem> item;
    const HRESULT hr = FindEditedItem(call, item);
    if (FAILED(hr)) {
        return hr;
    }
    if (call.dialog.m_automationProxy != nullptr) {
        call.dialog.m_automationProxy->SetCurrentVideoItem(item.Get());
    }
    return S_OK;
}

}  // namespace panel_commands

HRESULT RunPanelCommand(CommandCall& call) {
    using namespace panel_commands;
    CHaldorDlg& dialog = call.dialog;
    const std::u16string_view name = call.name;
    if (name == u"srcsettings") {
        return RunOnChosenPanel(call, &CPropsDlg::OnSettings);
    }
    if (name == u"srcmoveup") {
        return RunOnChosenPanel(call, &CPropsDlg::OnMoveUp);
    }
    if (name == u"srcmovedown") {
        return RunOnChosenPanel(call, &CPropsDlg::OnMoveDown);
    }
    if (name == u"srceditlabel") {
        return EditSelectedLabel(call);
    }
    if (name == u"srceditlabelcancel") {
        return CancelLabelEdit(call);
    }
    if (name == u"newdialog" || name == u"newautodialog") {
        return QueueHtmlDialog(call);
    }
    if (name == u"startedititem") {
        return StartEditingItem(call);
    }
    if (name == u"stopedititem") {
        if (dialog.m_automationProxy != nullptr) {
            dialog.m_automationProxy->SetCurrentVideoItem(nullptr);
        }
        return S_OK;
    }
    if (name == u"updatesrccolumn") {
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            if (view->m_scenePanel) {
                view->m_scenePanel->UpdateListColumns();
            }
        }
        return S_OK;
    }
    if (name == u"startstream") {
        return dialog.StartStream(call.argument);
    }
    if (name == u"stopstream") {
        return dialog.StopStream(call.hasArgument ? call.argument.GetString() : nullptr);
    }
    if (name == u"sendmeta") {
        return dialog.SendMetadata(call.argument);
    }
    if (name == u"changestream" || name == u"changestreamvcam") {
        return dialog.ChangeStream(call.argument, name == u"changestreamvcam" ? 1 : 0);
    }
    if (name == u"startstreamvcam") {
        return dialog.StartVirtualCameraOutput(call.argument);
    }
    if (name == u"stopstreamvcam") {
        return dialog.StopVirtualCameraOutput(call.hasArgument ? call.argument.GetString()
                                                               : nullptr);
    }
    return RunSoundCommand(call);
}
