#include "dialogs/native_dialog_pending_calls.h"

#include "dialogs/props_dlg.h"
#include "dialogs/text_prompt_dlg.h"
#include "platform/text/number_parse.h"
#include "platform/ui/message_box.h"

namespace {

constexpr UINT kVideoSizeTemplate = 131;
constexpr UINT kFrameRateTemplate = 133;
constexpr UINT kInputTemplate = 134;
constexpr UINT kAboutTemplate = 100;

}  // namespace

void ShowAddCameraMenu(CPropsDlg&, const ItemAddRequest&, const POINT*, UINT) {}
void AddMediaFile(CPropsDlg&, const ItemAddRequest&, const WCHAR*) {}
void AddLiveStream(CPropsDlg&, const ItemAddRequest&, const WCHAR*) {}
void ShowAddGameMenu(CPropsDlg&, const ItemAddRequest&, const POINT*, UINT, INT) {}

HRESULT RemoveSelectedSources(CPropsDlg&) {
    return S_FALSE;
}

HRESULT OpenSelectedSourceSettings(CPropsDlg&) {
    return S_FALSE;
}

HRESULT MoveSelectedSourcesUp(CPropsDlg&) {
    return S_FALSE;
}

HRESULT MoveSelectedSourcesDown(CPropsDlg&) {
    return S_FALSE;
}

void LayoutPanelControls(CPropsDlg& panel) {
    if (panel.m_hWnd == nullptr) {
        return;
    }
    panel.UpdateSceneButtonStates();
    panel.RefreshSceneButtons(FALSE);
}

bool AskForText(CWnd* owner, const CString& caption, CString& text) {
    CTextPromptDlg dialog(kInputTemplate, caption, {text}, owner);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    text = dialog.Fields()[0];
    return true;
}

bool AskForVideoSize(CWnd* owner, DWORD& width, DWORD& height) {
    CString widthText;
    CString heightText;
    widthText.Format(u"%u", static_cast<unsigned>(width));
    heightText.Format(u"%u", static_cast<unsigned>(height));
    CTextPromptDlg dialog(kVideoSizeTemplate, u"Video size", {widthText, heightText}, owner);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    width = static_cast<DWORD>(ParseLong(dialog.Fields()[0].GetString(), 10));
    height = static_cast<DWORD>(ParseLong(dialog.Fields()[1].GetString(), 10));
    return true;
}

bool AskForFrameTime(CWnd* owner, INT64& frameTime) {
    CString text;
    text.Format(u"%I64d", frameTime);
    CTextPromptDlg dialog(kFrameRateTemplate, u"Frame rate", {text}, owner);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    frameTime = ParseInt64(dialog.Fields()[0].GetString(), 10);
    return true;
}

bool AskForScreenRegion(CWnd*, ScreenSelection&) {
    return false;
}

void ShowAboutDialog(CWnd* owner) {
    CTextPromptDlg dialog(kAboutTemplate, u"About Haldor", {}, owner);
    dialog.DoModal();
}
