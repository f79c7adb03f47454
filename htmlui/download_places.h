// Where the files a page's browser downloads may land: in the user's download folder, or a folder
// the user chose in one of the dialog's pickers, or a folder inside one of these. Never over a
// file that is there already, and never under a name the server chose to reach elsewhere.
#pragma once

#include <optional>
#include <vector>

#include "platform/text/cstring.h"

class CHaldorDlg;

// The user's download folder: the main dialog's setting when it names one, otherwise the
// system's per-user Downloads folder.
CString UserDownloadFolder(const CHaldorDlg* mainDialog);

// The resolved form of `requested` (links followed, "." and ".." taken away) when it is an
// existing folder that is, or lies inside, one of `roots` (each resolved the same way); none
// otherwise.
std::optional<CString> PermittedDownloadFolder(const CString& requested,
                                               const std::vector<CString>& roots);

// The name a server or page suggests, cut down to a plain file name: what follows the last '\' or
// '/', with control characters turned into '_'; "download" for an empty name, "." or "..".
CString DownloadFileName(const CString& suggested);

// "<folder>/<name>" when nothing is there yet, else the first free "<stem> (n)<extension>" for n
// from 1 to 9999; none when each is taken.
std::optional<CString> FreeDownloadPath(const CString& folder, const CString& name);
