// The global script and plug-in keys: global scripts made, configured and removed by name
// ("globalscript:", "globalscriptparams:", "globalscriptwnd:"), the plug-in libraries of each
// plug-in context and their signature policy and folder, the grants, and the named properties
// pushed into the global scripts' pages ("globalscriptprop:", "globalprop:"). Script names keep
// the caller's letter case.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

// Whether the key is one of this group's: it begins "globalscript" or "globalprop:", or is
// "dllgrantall".
bool IsGlobalScriptKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> GlobalScriptKeyRows();

// Every key needs full trust but the reads of "globalscriptdllallownotsigned",
// "globalscriptdllgrant:" and "globalscriptdlldogrant:", open to any level. E_INVALIDARG for an
// empty name or one without a script where a script is needed; E_NOTIMPL for a direction a key
// does not have and for other keys that begin "globalscript".
HRESULT DispatchGlobalScriptKeys(CHaldorDlg& dialog, PropertyCall& call);
