// The two general stores of named texts that pages and plug-ins keep in the host:
// "videoitemprop:" + name and "protectedprop:" + name, each under its own lock. Names are the
// lower-cased key's argument, so they are lower-case.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsTextStoreKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> TextStoreKeyRows();
// Full trust both ways; the store rule (control/properties/text_store_rule.h) with the host's
// bounds. E_NOTIMPL for another key.
HRESULT DispatchTextStoreKeys(CHaldorDlg& dialog, PropertyCall& call);
