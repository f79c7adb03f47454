// Grant tokens: what a script's configuration must be stored with before its pages may load
// plug-in libraries. A token is 32 lower-case hexadecimal digits, derived from the configuration
// text and a fixed tag text by MD5 alone.
//
// Anyone who knows the tag can make the token of any configuration, so the tag is a setting the
// application may change from its configuration. Its built-in value is the one every stored
// grant was made with: changing it makes every stored grant stop matching.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

inline constexpr int kDllGrantTagLength = 29;

// E_POINTER for null, E_INVALIDARG for a text that is not kDllGrantTagLength characters long
// (the setting unchanged). The tag is a secret: never log it.
HRESULT SetDllGrantTag(const WCHAR* tag);
CString GetDllGrantTag();

// The token of `text`: the MD5 digest, as hex, of the hex MD5 digest of `text` followed by the
// hex MD5 digest of the tag, each digest taken over the UTF-16LE bytes of its input.
CString MakeDllGrantToken(const CString& text);
