// The page functions on its browser's downloads: "DownloadCancel" cancels one, and
// "DownloadSetDetails" says whether the page takes downloads and where they go. Both run at
// once, on the calling thread.
#pragma once

#include "htmlui/page_call.h"
#include "platform/base/hresult.h"

// ("id"): the integer 1 when the dialog knows the download, now cancelled, else 0. S_FALSE
// without a text first.
HRESULT DownloadCancel(PageCall& call);
// (["folder" [, component value [, page handles downloads]]]): the folder is a text (else
// empty), each number a decimal text or an integer (else 0); below full trust the folder is the
// per-user downloads folder whatever the page names. The integer 1; S_FALSE for a call without
// arguments.
HRESULT DownloadSetDetails(PageCall& call);
