#include "htmlui/html_dialog_new_dialog2.h"

#include <algorithm>
#include <memory>
#include <new>

#include "app/main_dialog.h"
#include "htmlui/apply_html_window_params.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/html_window_params.h"
#include "htmlui/modal_frame.h"

namespace {

CString ResultAnswer(HRESULT hr) {
    CString answer;
    answer.Format(u"result:%u", static_cast<UINT>(hr));
    return answer;
}

const WCHAR* TextArgumentAt(const std::vector<PageCallArgument>& arguments, std::size_t index) {
    return index < arguments.size() ? arguments[index].Text() : nullptr;
}

}  // namespace

CString NewDialog2Operation(CControlHtmlDlg* dialog, std::vector<PageCallArgument>& arguments,
                            CControlHtmlDlg::CHtmlUIEvent* request) {
    const WCHAR* page = TextArgumentAt(arguments, 0);
    if (page == nullptr) {
        return ResultAnswer(E_INVALIDARG);
    }
    if (const HRESULT hr = dialog->ReleaseOwnedDialog(); FAILED(hr)) {
        return ResultAnswer(hr);
    }

    CWnd* parent = dialog;
    if (dialog->m_mainDialog != nullptr) {
        parent = dialog->m_mainDialog->GetViewUiTarget(std::max(dialog->m_viewIndex, 0), dialog);
    }
    dialog->m_ownedDialog.reset(new (std::nothrow) CControlHtmlDlg(parent));
    if (!dialog->m_ownedDialog) {
        return ResultAnswer(E_OUTOFMEMORY);
    }
    CControlHtmlDlg& child = *dialog->m_ownedDialog;
    child.m_mainDialog = dialog->m_mainDialog;
    child.m_viewIndex = dialog->m_viewIndex;
    child.m_opener = dialog;
    child.m_openerRequest = request;
    child.m_attachedItems[0].Attach(dialog->m_attachedItems[0].GetItem().Get());
    child.TakeTrustFrom(*dialog, request->CallerLevel);
    if (const WCHAR* options = TextArgumentAt(arguments, 2)) {
        CHtmlWindowParams params;
        ParseHtmlWindowParams(params, options);
        if (const WCHAR* title = TextArgumentAt(arguments, 3)) {
            params.title = title;
        }
        ApplyHtmlWindowParams(child, params);
    }
    if (const WCHAR* extra = TextArgumentAt(arguments, 4)) {
        child.SetExtraConfiguration(extra);
    }
    if (const WCHAR* loadEndScript = TextArgumentAt(arguments, 5)) {
        child.m_loadEndScript = loadEndScript;
    }
    const WCHAR* baseAddress = TextArgumentAt(arguments, 1);
    child.SetPage(page, baseAddress != nullptr ? baseAddress : u"");

    {
        const ModalFrame frame(*dialog);
        child.DoModal();
    }
    // The child's window is gone, but the child stays until the next request replaces it: its
    // item goes back now, so the item's graph is not held for a page that no longer runs.
    child.DetachVideoItems();
    FinishModalLoop(*dialog);
    CString answer(u"dialog:");
    answer += child.DialogResult();
    return answer;
}
