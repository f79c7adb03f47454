// The file and folder pickers a page opens: shown modally over the window of the dialog's view,
// and what the user chose remembered as the user's choice.
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/modal_frame.h"
#include "platform/ui/file_dialogs.h"

namespace {

haldor::ui::FileDialogKind KindOf(INT number) {
    switch (number) {
        case 0:
            return haldor::ui::FileDialogKind::kSave;
        case 2:
            return haldor::ui::FileDialogKind::kFolder;
        default:
            return haldor::ui::FileDialogKind::kOpen;
    }
}

// Descriptions and patterns separated by '|', as pairs ended by a null each.
std::u16string FilterPairs(std::u16string filter) {
    for (char16_t& ch : filter) {
        if (ch == u'|') {
            ch = u'\0';
        }
    }
    return filter;
}

}  // namespace

bool CControlHtmlDlg::RunFileDialog(const CHtmlUIEvent& request, CString& text) {
    haldor::ui::FileDialogRequest shown;
    shown.kind = KindOf(request.Number2);
    CWnd* owner = ViewUiTarget();
    shown.owner = owner != nullptr ? owner->m_hWnd : nullptr;
    shown.initialName = BstrText(request.Text2).str();
    shown.flags = request.Number1;
    if (shown.kind != haldor::ui::FileDialogKind::kFolder) {
        shown.defaultExtension = BstrText(request.Text1).str();
        shown.filter = FilterPairs(BstrText(request.Text3).str());
    }
    std::vector<std::u16string> chosen;
    const bool confirmed =
        RunInModalFrame(*this, [&] { return haldor::ui::RunFileDialog(shown, &chosen); });
    if (!confirmed || chosen.empty()) {
        return false;
    }
    if ((shown.flags & OFN_ALLOWMULTISELECT) == 0) {
        chosen.resize(1);
    }
    CString joined;
    for (const std::u16string& path : chosen) {
        if (!joined.IsEmpty()) {
            joined += u"|";
        }
        joined += CString(path);
        if (shown.kind == haldor::ui::FileDialogKind::kFolder) {
            m_pickerChoices.AddFolder(CString(path));
        } else {
            m_pickerChoices.AddFile(CString(path));
            if (m_mainDialog != nullptr) {
                m_mainDialog->m_userFileChoices.AddFile(CString(path));
            }
        }
    }
    text = joined;
    return true;
}
