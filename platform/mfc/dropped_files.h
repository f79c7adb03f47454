// Files dropped on a window: WM_DROPFILES carries an HDROP, a handle to the list of dropped
// paths, which the receiver reads with DragQueryFileW and releases with DragFinish. Nothing
// drags here; tests drop lists through mfc_testing.h.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_functions.h"

struct HDROP__;
using HDROP = HDROP__*;

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With `index` 0xFFFFFFFF, the number of files. With a null `buffer`, the length of path
// `index` without its terminator. Otherwise copies at most `size` - 1 characters and a
// terminator and answers the number copied. 0 for a released or unknown handle or an index
// past the end.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
// The drop point in the client coordinates of the receiving window; FALSE for a bad handle.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Releases the list; the handle is never valid again.
void DragFinish(HDROP drop);

namespace haldor::mfc {

// A new list (handles are never reused).
HDROP CreateDropList(std::vector<std::u16string> paths, POINT point);

}  // namespace haldor::mfc
