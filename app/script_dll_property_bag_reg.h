// The script property bag kept under one registry key of the current user. Every Put writes
// through at once, so the update bracket only counts.
#pragma once

#include "app/script_dll_property_bag.h"
#include "common/settings/reg_parser.h"

class CZorvicScriptDllPropertyBagReg : public CScriptDllPropertyBagBase {
public:
    // Opens HKEY_CURRENT_USER\keyPath, making it when missing. S_OK or the registry error as an
    // HRESULT; E_UNEXPECTED when the bag is already open.
    HRESULT Open(const WCHAR* keyPath);

    ULONG BeginUpdate() override;
    ULONG EndUpdate() override;
    // A value that does not exist reads as the empty text with S_OK. A name with backslashes
    // names a value of a subkey (the part before the last backslash).
    HRESULT Get(const WCHAR* name, BSTR* value) override;
    HRESULT Put(const WCHAR* name, const WCHAR* value) override;

private:
    CJXRegParser m_store;
};

// Makes an empty bag and hands it out in *bag with a reference, releasing what *bag held.
// E_POINTER for a null bag pointer.
HRESULT CreateScriptDllPropertyBagReg(CZorvicScriptDllPropertyBagReg** bag);
