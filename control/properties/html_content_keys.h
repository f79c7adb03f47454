// The pages the HTML windows load by name: "html:" + name (the page: a file, an address or
// inline markup), "htmlurl:" + name (the address inline markup is served at) and
// "htmlparams:" + name (extra browser configuration), all under the HTML content lock, and
// "htmlcall:", which takes writes and does nothing.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsHtmlContentKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> HtmlContentKeyRows();
// Full trust both ways; the store rule (control/properties/text_store_rule.h) with the host's
// bounds. A write of "html:" + name, once the lock is released, reloads what shows that page: the
// active web-page items whose page it is, the views' item property pages for "videoitemprop", and
// view n's bottom panel for "bottompanel<n>". "htmlcall:" reads give E_NOTIMPL. E_NOTIMPL for
// another key.
HRESULT DispatchHtmlContentKeys(CHaldorDlg& dialog, PropertyCall& call);
