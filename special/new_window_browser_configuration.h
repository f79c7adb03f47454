// The configuration a browser a page opened as an in-game overlay, a layer or an in-game page is
// created with: the configuration it starts from, with what the window's options ask for written
// in.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// Writes into `configuration` (root `configuration`) what the window flags of the options found
// for the window ask for (0 when none were found): 0x80000 sixty windowless frames a second,
// 0x1000000 a zoom of its own. The parser's failure, `configuration` then unchanged.
HRESULT ApplyNewWindowOptions(CString& configuration, DWORD optionFlags);

// Creates `browser` with its own default configuration and the options applied; the failure of
// the first step that fails.
HRESULT CreateNewWindowBrowser(ICefBrowser* browser, DWORD optionFlags);
