// The grant that lets a source's page call script plug-ins: the token of the page's address
// (dll_grant_token.h), stored as the source's DllGrant by a fully trusted caller.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CVideoSourcePlace;

// The token of the source's address: the whole text, except for the file and page kinds (1, 4,
// 6, 8, 9, 10), whose text before the first '*' counts unless it is content ("<", "htmlurl:").
// S_OK.
HRESULT GetDllGrantToken(const CVideoSourcePlace& settings, CString& token);
// 0 when the source's DllGrant is the token of its address, 1 when it is not.
HRESULT CheckDllGrant(const CVideoSourcePlace& settings);
