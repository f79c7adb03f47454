// How start-up sets up the shell dialog, the HTML page that is the program's visible window:
// defaults, then the application parameters "startuphtml", "index_initsize", "index_minsize",
// "index_track", "index_flags", "index_timeout", "index_bkgnd" and "index_title".
#pragma once

#include <optional>

#include "app/app_config.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct ShellDialogSettings {
    SIZE initialSize{640, 360};
    std::optional<SIZE> minimumTrackSize;  // none keeps the dialog's own
    CString title;
    DWORD flags = 0x20;
    CString windowName = u"index";  // the key of its saved placement
    bool trackPlacement = false;
    DWORD firstLoadTimeout = 0;  // 0: the dialog's own wait
    DWORD backgroundColour = 0;
    CString page;
};

// A size given as "width,height": exactly two comma-separated parts whose decimal readings are
// both above 0; none for anything else.
std::optional<SIZE> ReadShellSize(const CString& text);

// The shell page: an address with "://" or an absolute path as given; a relative name below the
// module folder.
CString ShellPageLocation(const CString& value, const CString& moduleFolder);

// The settings, with `defaultTitle` (the main window's text) as the title unless "index_title"
// is given.
ShellDialogSettings ReadShellDialogSettings(CHaldorAppXML& configuration,
                                            const CString& moduleFolder,
                                            const CString& defaultTitle);
