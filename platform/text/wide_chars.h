// C-runtime style helpers for UTF-16 text (WCHAR is char16_t). They overload the runtime's
// wchar_t names in the global namespace, so ported calls read as they always did.
//
// Casing and classification follow the runtime's default "C" locale, which no caller changes:
// only A-Z and a-z change case, white space is 0x09-0x0D and 0x20, digits are 0-9.
// A null pointer reads as the empty text instead of crashing.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Length in code units up to the first NUL; null gives 0.
int lstrlenW(const WCHAR* text);
std::size_t wcslen(const WCHAR* text);

// Ordinal comparisons by code unit: negative, zero or positive.
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count);
// The same after folding A-Z to a-z (so '_' sorts before letters, as in the runtime).
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count);

constexpr WCHAR towlower(WCHAR ch) {
    return (ch >= u'A' && ch <= u'Z') ? static_cast<WCHAR>(ch + (u'a' - u'A')) : ch;
}
constexpr WCHAR towupper(WCHAR ch) {
    return (ch >= u'a' && ch <= u'z') ? static_cast<WCHAR>(ch - (u'a' - u'A')) : ch;
}
constexpr bool iswspace(WCHAR ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}
constexpr bool iswdigit(WCHAR ch) {
    return ch >= u'0' && ch <= u'9';
}
