// The page functions on downloads: "DownloadCancel" cancels one of the page's browser, and
// "DownloadSetDetails" says whether the page takes them and where they go; "GetWebContent" has
// the host fetch an address's content for the page. Each runs at once, on the calling thread.
#pragma once

#include "htmlui/page_call.h"
#include "platform/base/hresult.h"

// ("id"): the integer 1 when the dialog knows the download, now cancelled, else 0. S_FALSE
// without a text first.
HRESULT DownloadCancel(PageCall& call);
// (["folder" [, component value [, page handles downloads]]]): the folder is a text (else
// empty: the user's download folder), each number a decimal text or an integer (else 0). A
// folder must lie within the user's download folder or a folder the user chose in this dialog's
// pickers; below full trust the folder is ignored and downloads go to the user's download folder
// (BrowserDownloads::SetDetails). The integer 1, or 0 when the folder named was refused or
// ignored; S_FALSE for a call without arguments.
HRESULT DownloadSetDetails(PageCall& call);
// ("url"): starts fetching the address's content (web_content_downloads.h); the integer call id,
// whose answer comes later: "OnAsyncCallback(id, "<Base64 of the body>");", or the error as a
// number. Only http and https are fetched, and below level 255 no address of this machine or a
// private network, neither directly nor through a redirect. E_INVALIDARG unless the one argument
// is a text; the failure to start.
HRESULT GetWebContent(PageCall& call);
