// What the dialog's request executor asks of a view's preview window that the preview does not
// do yet: the pages told of its selection and highlight, and the page's own order of its items.
// Each does what the preview holds today, so that the executor keeps its one call and only this
// file changes as those parts come.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoDlg;
class CVideoItem;

// The page's complete item list of the view's scene, in its own order, with its marks for the
// groups' items. The preview cannot apply such a list yet: E_NOTIMPL, nothing changed.
HRESULT RemoveItemListOfView(CVideoDlg& preview, const CString& list);
// The item under the page's pointer becomes the view's highlighted item (none clears it); 1 when
// it already was, else 0. The pages are not told yet.
HRESULT SetHighlightedItemOfView(CVideoDlg& preview, CVideoItem* item);
// The selection becomes the items of the comma-separated ids, in that order, found in the view's
// scene and its groups; E_INVALIDARG, the selection unchanged, when one is not there. The pages
// are not told yet.
HRESULT SelectItemsOfViewByIds(CVideoDlg& preview, const CString& ids);
// Sends the view's sources list, highlight and selection to the pages that listen; no such page
// text exists yet: nothing.
void SendSourcesListToPages(CVideoDlg& preview);
