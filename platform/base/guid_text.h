// GUID text forms and fresh GUIDs.
//
// The registry form is braced upper case, "{F5078F33-C551-11D3-89B9-0000F81FE221}"; the RPC form
// is the same without braces, in lower case. Parsers accept exactly one form and never read past
// its last character plus the terminating NUL, so a short or unterminated buffer is safe to hand
// in.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

// Characters of the braced form, without and with the terminating NUL.
constexpr int GUID_STRING_LENGTH = 38;
constexpr int GUID_STRING_BUFFER = GUID_STRING_LENGTH + 1;

constexpr DWORD RPC_S_INVALID_STRING_UUID = 1705;

// Writes the braced upper-case form with its NUL; returns 39, or 0 (nothing written) when
// the buffer is null or holds fewer than 39 characters.
int StringFromGUID2(REFGUID guid, WCHAR* buffer, int size);

// Parse the braced form (hex digits in either case). A null pointer gives E_INVALIDARG; text of
// any other shape gives E_INVALIDARG (IIDFromString) or CO_E_CLASSSTRING (CLSIDFromString) and
// sets the output to GUID_NULL.
HRESULT IIDFromString(const WCHAR* text, IID* iid);
HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid);

// The braced form in 8-bit text, for texts kept as UTF-8 (XML documents), so that they need no
// widening: the parser accepts and refuses what IIDFromString does and sets the output to
// GUID_NULL when it refuses; the writer writes the 38 characters StringFromGUID2 writes, no NUL.
bool ParseBracedGuid(std::string_view text, GUID* guid);
void WriteBracedGuid(REFGUID guid, char (&text)[GUID_STRING_LENGTH]);

// The unbraced lower-case form, 36 characters.
std::u16string UuidToStringW(REFGUID guid);
// Parses the unbraced form (either case): S_OK; E_INVALIDARG for a null pointer;
// HRESULT_FROM_WIN32(RPC_S_INVALID_STRING_UUID) for any other text, with the output set to
// GUID_NULL.
HRESULT UuidFromStringW(const WCHAR* text, GUID* guid);

// A random version-4 GUID with the RFC 4122 variant bits, from the kernel's generator.
// E_POINTER for a null output; E_FAIL when the generator fails.
HRESULT CoCreateGuid(GUID* guid);
// The same as CoCreateGuid. It answers an HRESULT, not an RPC status, so a caller that hands the
// result on keeps a failure a failure.
HRESULT UuidCreate(GUID* guid);
