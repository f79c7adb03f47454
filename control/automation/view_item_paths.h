// Views and scene items named by the index paths automation clients and copy descriptions use:
// "<prefix>:{id}" for an item of any scene, "<prefix>:<view>:{id}" or
// "<prefix>:<view>:<position>" for an item of a view's current scene.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CHaldorView;
class CVideoItem;

namespace haldor::automation {

// The view `index` of the dialog; none when the index is outside the views.
CHaldorView* ViewAt(CHaldorDlg& dialog, LONGLONG index);

// The scene item `path` addresses (the prefix before the first ':' is not read). E_INVALIDARG
// when the path is malformed or names nothing.
HRESULT FindItemByPath(CHaldorDlg& dialog, const CString& path, ComPtr<CVideoItem>& item);

}  // namespace haldor::automation
