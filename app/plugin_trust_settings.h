// The plug-in trust settings the application configuration may change at start-up: the grant
// tag (control/plugins/dll_grant_token.h) and the signer names the built-in plug-in context wants
// (control/plugins/plugin_signers.h). A setting the configuration does not name keeps its
// built-in value, so that grants stored before the settings existed keep matching.
//
// The tag is a secret: anyone who knows it can grant any script. Its parameter is best given by
// the "file" or "regkey" form, which keeps it out of the configuration's text.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CHaldorAppXML;

// Takes the parameters "dllgranttag", "dllsigner_authority", "dllsigner_authorityprefix" and
// "dllsigner_maker" that the configuration holds; a signer name it lacks keeps its current value.
// S_OK when every one named was taken. E_INVALIDARG, with `refusedKey` naming the first parameter
// refused and that setting unchanged, for a tag that is not kDllGrantTagLength characters long or
// an empty signer name: running on with the value the user meant to replace would hide it.
HRESULT LoadPluginTrustSettings(CHaldorAppXML& configuration, CString& refusedKey);
