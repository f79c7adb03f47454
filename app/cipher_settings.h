// The cipher settings the application configuration may change at start-up: the key piece every
// pass phrase of the string cipher ends with (common/util/string_cipher.h) and the tag HTML
// dialog pages' encryption mixes into its pass-phrase part (htmlui/page_call_cipher.h), and the
// one browser-source pages' encryption mixes in (sources/browser_source_page_calls.h). A
// setting the configuration does not name keeps its built-in value, so that texts encrypted
// before the settings existed keep decrypting.
//
// Both are secrets: anyone who knows them can decrypt every page's texts. Their parameters are
// best given by the "file" or "regkey" form, which keeps them out of the configuration's text.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CHaldorAppXML;

// Takes the parameters "cryptkeypiece", "htmlcrypttag" and "srccrypttag" that the configuration
// holds. S_OK when every one named was taken. E_INVALIDARG, with `refusedKey` naming the first
// parameter refused and that setting unchanged, for a value the setting does not take (its length,
// or a tag beyond ASCII): running on with the value the user meant to replace would hide it.
HRESULT LoadCipherSettings(CHaldorAppXML& configuration, CString& refusedKey);
