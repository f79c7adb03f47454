#include "htmlui/page_call_downloads.h"

#include "control/properties/property_call.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call_id.h"
#include "platform/text/number_parse.h"

HRESULT DownloadCancel(PageCall& call) {
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    // Ids are unsigned; the leading-number rule reads them as the component writes them.
    const UINT id = ParseULong(call.Text(0), 10);
    call.SetInteger(call.dialog.CancelDownload(id) ? 1 : 0);
    return S_OK;
}

HRESULT DownloadSetDetails(PageCall& call) {
    if (call.Count() == 0) {
        return S_FALSE;
    }
    // Only a fully trusted caller chooses where downloads land, and only within the roots: any
    // other could send them among the user's files.
    const bool taken = call.dialog.m_browserDownloads.SetDetails(
        call.Text(0), call.TextOrIntegerAt(1, 0), call.TextOrIntegerAt(2, 0),
        call.dialog.DownloadRoots(), call.TrustLevel() >= kTrustFull);
    call.SetInteger(taken ? 1 : 0);
    return S_OK;
}

HRESULT GetWebContent(PageCall& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    const INT callId = NextPageCallId();
    // Below full trust a page may fetch only what any web page may: nothing of this machine or
    // of its private networks.
    const HRESULT hr =
        call.dialog.m_webContentDownloads.Start(call.dialog.Browser(), callId, call.FrameName(),
                                                call.Text(0), call.TrustLevel() < kTrustFull);
    if (FAILED(hr)) {
        return hr;
    }
    call.SetInteger(callId);
    return S_OK;
}
