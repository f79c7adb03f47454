// The options of the item editor in the preview windows ("vp" keys): whether a source's
// settings show, and whether locked sources may be selected, files dropped, sources cropped and
// rotated. Every key needs full trust both ways.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsViewportOptionKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> ViewportOptionKeyRows();
// E_NOTIMPL for a "vp" key the group does not have.
HRESULT DispatchViewportOptionKeys(CHaldorDlg& dialog, PropertyCall& call);
