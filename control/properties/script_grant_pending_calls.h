// What the grant keys ask of the plug-in host's grants before the host stores and makes them:
// this file changes when they come, and the keys' calls stay. A grant is the token of a global
// script's configuration; it lets that script's page load plug-ins while the configuration
// stays as it was when the grant was given.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CGlobalScriptContext;
class CHaldorDlg;

// The grant stored for the script; empty when there is none. Nothing is stored yet.
CString StoredScriptGrant(CGlobalScriptContext& context);
// Stores `grant` for the script; the empty text clears it. Clearing succeeds; a grant cannot be
// stored yet: E_NOTIMPL.
HRESULT StoreScriptGrant(CGlobalScriptContext& context, const CString& grant);
// S_OK when the stored grant is the token of the script's configuration, S_FALSE when it is not;
// E_UNEXPECTED for a script without configuration. With nothing stored, no grant matches.
HRESULT CheckScriptGrant(CHaldorDlg& dialog, CGlobalScriptContext& context);
// The token that grants the script's current configuration; E_UNEXPECTED for a script without
// configuration. No token can be made yet: E_NOTIMPL.
HRESULT MakeScriptGrantToken(CHaldorDlg& dialog, CGlobalScriptContext& context, CString& token);
