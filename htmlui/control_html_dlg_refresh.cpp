// What shows the current state again: the page reads its settings once more when its view asks,
// and the offscreen composition's scene follows the client area.
#include "htmlui/control_html_dlg.h"

HRESULT CControlHtmlDlg::RunUpdateControls() {
    if (Browser()) {
        ExecuteScript(u"UpdateControls();");
    }
    // The settings page was just shown to the user again: an auto dialog starts watching anew.
    m_outsideSince.reset();
    return S_OK;
}

void CControlHtmlDlg::UpdateOffscreenScene() {
    RECT client{};
    GetClientRect(&client);
    m_offscreenComposition.ApplyScene(m_hWnd, client);
}

HRESULT CControlHtmlDlg::SetOffscreenPagePart(bool after, const CString& xml) {
    const HRESULT hr = m_offscreenComposition.SetPagePart(after, xml);
    UpdateOffscreenScene();
    return hr;
}
