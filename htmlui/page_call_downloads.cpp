#include "htmlui/page_call_downloads.h"

#include "control/properties/property_call.h"
#include "htmlui/control_html_dlg.h"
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
    // Only a fully trusted caller chooses where downloads land: any other could send them into
    // the user's files.
    call.dialog.m_browserDownloads.SetDetails(call.Text(0), call.TextOrIntegerAt(1, 0),
                                              call.TextOrIntegerAt(2, 0),
                                              call.TrustLevel() >= kTrustFull);
    call.SetInteger(1);
    return S_OK;
}
