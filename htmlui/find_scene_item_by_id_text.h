// Finds an item of the scene a view's preview window shows by the text form of its id, for page
// requests and the view's selection that name items that way.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_ptr.h"

class CVideoDlg;
class CVideoItem;

// The item whose id `idText` gives in braced GUID form, among the items of the scene
// `previewWindow` shows and, with `recurse`, the items of that scene's groups; with a reference
// of its own. None without a window, while it shows no scene, for a text that is no id or when
// no item has it.
ComPtr<CVideoItem> FindSceneItemByIdText(const CVideoDlg* previewWindow, const WCHAR* idText,
                                         bool recurse);
