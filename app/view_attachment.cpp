// Views handed out by index, and views that an HTML dialog hosts: the page takes the view's
// preview window as its child and says where it goes and what holes it has, until it gives the
// window back.
#include "app/main_dialog.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/cut_window_region.h"
#include "platform/ui/regions.h"
#include "platform/ui/window_functions.h"
#include "scenes/video_dlg.h"

namespace {

template <class Map>
const typename Map::mapped_type* Lookup(const Map& map, INT key) {
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

}  // namespace

CHaldorView* CHaldorDlg::ActiveView(INT index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_views.size()) {
        return nullptr;
    }
    CHaldorView* view = m_views[static_cast<std::size_t>(index)].get();
    return view != nullptr && view->m_active ? view : nullptr;
}

bool CHaldorDlg::GetViewRef(CHaldorView*& view, INT index) const {
    CHaldorView* found = ActiveView(index);
    if (found == nullptr) {
        return false;
    }
    view = found;
    return true;
}

bool CHaldorDlg::GetViewForHtmlDialog(CHaldorView*& view, INT index,
                                      const CControlHtmlDlg* htmlDialog) const {
    CHaldorView* found = htmlDialog != nullptr ? ActiveView(index) : nullptr;
    if (found == nullptr) {
        return false;
    }
    const CControlHtmlDlg* ownPanel =
        found->m_videoDlg != nullptr ? found->m_videoDlg->m_viewHtmlWindow : nullptr;
    const bool hosted =
        found->m_htmlHost != nullptr ? found->m_htmlHost == htmlDialog : ownPanel == htmlDialog;
    if (hosted) {
        view = found;
    }
    return hosted;
}

bool CHaldorDlg::AttachViewToHtmlDialog(INT index, CControlHtmlDlg* htmlDialog) {
    CHaldorView* view = htmlDialog != nullptr ? ActiveView(index) : nullptr;
    if (view == nullptr) {
        return false;
    }
    if (view->m_htmlHost != nullptr) {
        return view->m_htmlHost == htmlDialog;
    }
    view->m_htmlHost = htmlDialog;
    const HWND preview = view->m_videoDlg != nullptr ? view->m_videoDlg->m_hWnd : nullptr;
    ::SetParent(preview, htmlDialog->m_hWnd);
    if (const RECT* rect = Lookup(htmlDialog->m_viewportRects, index)) {
        view->m_layoutRect = *rect;
    }
    LayoutView(*view);
    const CString* cutOut = Lookup(htmlDialog->m_viewportCutOuts, index);
    CutWindowRegion(preview, cutOut != nullptr ? *cutOut : CString());
    return true;
}

bool CHaldorDlg::DetachViewFromHtmlDialog(INT index, CControlHtmlDlg* htmlDialog) {
    CHaldorView* view = htmlDialog != nullptr ? ActiveView(index) : nullptr;
    if (view == nullptr || view->m_htmlHost != htmlDialog) {
        return false;
    }
    view->m_htmlHost = nullptr;
    const HWND preview = view->m_videoDlg != nullptr ? view->m_videoDlg->m_hWnd : nullptr;
    if (preview != nullptr) {
        ::SetParent(preview, view->GetHostWindow());
        // The holes the page cut belong to its layout, not to the view's own.
        ::SetWindowRgn(preview, nullptr, FALSE);
    }
    LayoutView(*view);
    return true;
}
