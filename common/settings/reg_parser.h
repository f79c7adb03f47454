// Typed settings kept as values under one registry key.
//
// Each type has one registry form: 32-bit numbers REG_DWORD, 64-bit numbers REG_QWORD, texts
// REG_SZ with their NUL, doubles and floats REG_SZ "%.9e", GUIDs REG_SZ in braces. Composite
// types are several values named by the caller's name and a suffix, so WriteRect("Win", ...)
// writes WinLeft, WinTop, WinRight and WinBottom:
//   SIZE             CX, CY
//   POINT            X, Y
//   RECT             Left, Top, Right, Bottom
//   WINDOWPLACEMENT  Flags, NormalPos (a RECT), ShowCmd, MaxPos and MinPos (POINTs)
//
// A value name may carry a subkey path: "Sub\Path\Name" is the value Name of the subkey
// Sub\Path below the store's key. That subkey is made when it is missing, for reads as for
// writes (so a read can fail on a store opened read-only), and closed again after the call.
//
// Results: every call on a store without a key answers E_UNEXPECTED, and an error from opening
// the value's subkey is returned as it is. Writers answer S_OK or the registry error as an
// HRESULT; a composite write stops at its first failing part, leaving the parts before it
// written. Readers of one value answer S_OK when they read it and S_FALSE when they used the
// default: a missing value or one of another type or size is no error.
#pragma once

#include <initializer_list>
#include <utility>

#include <map>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/base/window_placement.h"
#include "platform/registry/registry.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

class CJXRegParser {
public:
    // A store without a key; Open gives it one.
    CJXRegParser();
    // Opens the key as Open does; *result (when given) receives the outcome.
    CJXRegParser(HKEY root, const WCHAR* path, HRESULT* result, REGSAM access);
    // Flushes and closes the key.
    virtual ~CJXRegParser();
    CJXRegParser(const CJXRegParser&) = delete;
    CJXRegParser& operator=(const CJXRegParser&) = delete;

    // Opens `path` below `root`, making the keys that are missing, with the rights `access`.
    // Without a root, a path that starts with a root's name ("HKEY_CURRENT_USER\Software\X",
    // matched exactly, case included) is taken below that root; any other path fails.
    // E_UNEXPECTED when the store already has a key; E_FAIL when the registry answers success
    // without a key; otherwise S_OK or the registry error.
    HRESULT Open(HKEY root, const WCHAR* path, REGSAM access);

    virtual HRESULT WriteGuid(const WCHAR* name, REFGUID value);
    virtual HRESULT WriteWindowPlacement(const WCHAR* name, const WINDOWPLACEMENT& value);
    virtual HRESULT WriteSize(const WCHAR* name, const SIZE& value);
    virtual HRESULT WritePoint(const WCHAR* name, const POINT& value);
    virtual HRESULT WriteRect(const WCHAR* name, const RECT& value);
    virtual HRESULT WriteDouble(const WCHAR* name, double value);
    // Widened to double first.
    virtual HRESULT WriteFloat(const WCHAR* name, float value);
    virtual HRESULT WriteQword(const WCHAR* name, LONGLONG value);
    virtual HRESULT WriteQword(const WCHAR* name, ULONGLONG value);
    // The flag form and the signed form in one: BOOL and LONG are the same type here.
    virtual HRESULT WriteDword(const WCHAR* name, LONG value);
    virtual HRESULT WriteDword(const WCHAR* name, DWORD value);
    // E_POINTER for a null text.
    virtual HRESULT WriteString(const WCHAR* name, const WCHAR* text);

    // The readers below answer E_POINTER for a null output. Where a reader answers S_FALSE
    // the output holds the default.

    // A text that is no GUID reads as GUID_NULL with S_OK. Unless the text was read, the output
    // receives the default, also when an error is returned.
    virtual HRESULT ReadGuid(const WCHAR* name, GUID* value, REFGUID defaultValue);
    // Part by part in the order of writing; the first part that is not read (S_FALSE, or an
    // error) ends the read with its result, that part set to 0 and the later ones unchanged.
    // The length member is not touched.
    virtual HRESULT ReadWindowPlacement(const WCHAR* name, WINDOWPLACEMENT* value);
    virtual HRESULT ReadSize(const WCHAR* name, SIZE* value);
    virtual HRESULT ReadPoint(const WCHAR* name, POINT* value);
    virtual HRESULT ReadRect(const WCHAR* name, RECT* value);
    // The text's leading number, as the C runtime reads one ("abc" is 0.0 with S_OK). Unless
    // the text was read, the output receives the default, also when an error is returned.
    virtual HRESULT ReadDouble(const WCHAR* name, double* value, double defaultValue);
    virtual HRESULT ReadFloat(const WCHAR* name, float* value, float defaultValue);
    virtual HRESULT ReadQword(const WCHAR* name, LONGLONG* value, LONGLONG defaultValue);
    // Only a REG_QWORD of exactly 8 bytes is read.
    virtual HRESULT ReadQwordRaw(const WCHAR* name, ULONGLONG* value, ULONGLONG defaultValue);
    // The flag and signed forms in one, as for WriteDword.
    virtual HRESULT ReadDword(const WCHAR* name, LONG* value, LONG defaultValue);
    // Only a REG_DWORD of exactly 4 bytes is read.
    virtual HRESULT ReadDwordRaw(const WCHAR* name, DWORD* value, DWORD defaultValue);
    // A new BSTR of what ReadString gives, S_OK also when that was the default. Out of memory
    // throws std::bad_alloc.
    virtual HRESULT ReadBstr(const WCHAR* name, BSTR* value, const WCHAR* defaultText);
    // A REG_SZ, or a REG_EXPAND_SZ with its environment variables expanded, up to its first
    // NUL. The default is the empty text when null.
    virtual HRESULT ReadString(const WCHAR* name, CString& text, const WCHAR* defaultText);
    // Every value of one key into `values` (by name; other entries stay): the key of the store,
    // or with a path "Sub\Path\anything" the subkey Sub\Path (the text after the last backslash
    // is not used). Each value's bytes are taken as UTF-16 text up to the first NUL, whatever
    // its type. A value that cannot be read is left out.
    virtual HRESULT EnumValues(const WCHAR* path, std::map<CString, CString>& values);
    virtual HRESULT DeleteValue(const WCHAR* name);

    // Splits a value name at its last backslash: opens (making it when missing, with
    // KEY_ALL_ACCESS) the subkey the text before it names, and gives the text after it as the
    // value name. Without a backslash *subkey is null and the value name is the whole name. The
    // caller closes the subkey. E_UNEXPECTED without a key; E_POINTER for a null name or
    // subkey pointer; or the registry error of opening the subkey.
    HRESULT OpenValueKey(const WCHAR* name, HKEY* subkey, CString& valueName);

private:
    // One value's key and name, its subkey open for the time of a call.
    class ValueKey;

    HRESULT SetValue(const WCHAR* name, DWORD type, const void* data, std::size_t size);
    // A DWORD or QWORD read: S_OK with the value, S_FALSE with the default on a wrong type or size.
    // Writes each part as `name` + its suffix, in order, until one write fails.
    HRESULT WriteParts(const WCHAR* name,
                       std::initializer_list<std::pair<const WCHAR*, LONG>> parts);
    // Reads `name` + each suffix into its part, in order, until one read does not give S_OK.
    HRESULT ReadParts(const WCHAR* name,
                      std::initializer_list<std::pair<const WCHAR*, LONG*>> parts);
    template <class T>
    HRESULT ReadFixedRaw(const WCHAR* name, DWORD type, T* value, T defaultValue);

    HKEY m_hKey = nullptr;
};
