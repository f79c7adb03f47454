// What the preview windows show over their scenes at the pages' wish: "htmloverlay", a page
// over the whole of view 0's preview (never in what the outputs take), and "tutorialconfig", the
// configuration the views' tutorial pages are given.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsViewOverlayKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> ViewOverlayKeyRows();
// Full trust both ways. "htmloverlay" reads the stored page text; a write stores it and shows
// it as view 0's overlay item in place of the one before (none for the empty text, or while
// view 0 has no preview window). "tutorialconfig" reads view 0's configuration; a write gives
// every active view the configuration and its tutorial page the new text. S_OK; E_NOTIMPL for
// another key.
HRESULT DispatchViewOverlayKeys(CHaldorDlg& dialog, PropertyCall& call);
