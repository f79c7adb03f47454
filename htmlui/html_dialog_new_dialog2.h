// "NewDialog2": a page opens a modal child dialog and, once the child has closed, hears what the
// child's page left as its result. Run on the window thread by the dialog's executor.
#pragma once

#include <vector>

#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call_argument.h"
#include "platform/text/cstring.h"

// Arguments, each used only when it is a text: 0 the page (required), 1 its base address,
// 2 the child's window options (html_window_params.h), 3 its title (only beside options),
// 4 extra browser configuration, 5 a script run in the child's page after each load. The child
// runs in `dialog`'s group at `dialog`'s level, so a page cannot raise its powers by opening
// another, and works with the item of `dialog`'s first slot until its modal loop ends.
//
// Answers "dialog:" and the child's result text once the child has closed; "result:" and the
// unsigned decimal of E_INVALIDARG without a page, of E_OUTOFMEMORY when the child cannot be
// made, and of HRESULT_FROM_WIN32(ERROR_BUSY) while the child opened before still runs its
// modal loop (the request then came from inside that loop, and replacing the child would
// delete a dialog still in use).
CString NewDialog2Operation(CControlHtmlDlg* dialog, std::vector<PageCallArgument>& arguments,
                            CControlHtmlDlg::CHtmlUIEvent* request);
