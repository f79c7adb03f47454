// The script that tells a page the state of one of its browser's downloads: a page function
// called with the state as JSON text in a single-quoted literal. HTML dialogs and browser sources
// send it alike. Paths, addresses, names and types come from the page or the server, so the JSON
// is valid for every text and the literal holds it whole: no text can end the literal or the
// script line.
#pragma once

#include <string>

#include "engines/browser/browser_component.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// The state of `item` as compact JSON: "Canceled", "Complete", "ContentDisposition",
// "CurrentSpeed", "EndTime", "FullPath", "Id", "InProgress", "MimeType", "PercentComplete",
// "ReceivedBytes", "StartTime", "SuggestedFileName", "TotalBytes", "URL", "Valid", in that byte
// order; a member whose getter fails is left out. Flags are 0 or 1; texts are UTF-8 JSON strings
// (characters that are no valid UTF-16 become U+FFFD). Empty without an item.
std::string DownloadStateJson(ICefDownloadItem* item);

// `out` becomes "<function>('<state>');" with the JSON above as the literal's value. E_INVALIDARG,
// with `out` unchanged, when `function` is no script identifier or the state is too long for a
// script; E_OUTOFMEMORY when it cannot be held.
HRESULT BuildDownloadStateScript(CString& out, const CString& function, ICefDownloadItem* item);
