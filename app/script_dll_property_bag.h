// The store of named texts the program hands to its script plug-in libraries, and the part both
// of its implementations share. The interface is a binary contract with plug-ins built apart
// from the program: its id, the order of its operations and their argument types never change.
#pragma once

#include "platform/com/com_object.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

struct IZorvicScriptDllPropertyBag : IUnknown {
    static constexpr InterfaceId<IZorvicScriptDllPropertyBag> iid{
        {0x3C019F11, 0xB6F8, 0x444C, {0xB3, 0x06, 0xED, 0xE4, 0x85, 0x78, 0xA0, 0xFA}}};

    // The new depth of the update bracket.
    virtual ULONG BeginUpdate() = 0;
    virtual ULONG EndUpdate() = 0;
    // *value is a new BSTR the caller frees (null after a failure).
    virtual HRESULT Get(const WCHAR* name, BSTR* value) = 0;
    virtual HRESULT Put(const WCHAR* name, const WCHAR* value) = 0;
    // E_POINTER for a null out pointer, else S_OK with a new BSTR.
    virtual HRESULT GetFolder(BSTR* text) = 0;
    virtual HRESULT GetModulePath(BSTR* text) = 0;
    virtual HRESULT GetAppConfiguration(BSTR* text) = 0;
};

// What both bags keep besides their values: the lock that serialises every call (plug-ins call
// from any thread), the update depth, and the three texts start-up gives them.
class CScriptDllPropertyBagBase : public ComObject<IZorvicScriptDllPropertyBag> {
public:
    // The executable's folder and full path, and the whole application configuration text.
    void SetPaths(const WCHAR* folder, const WCHAR* modulePath, const WCHAR* appConfiguration);

    HRESULT GetFolder(BSTR* text) override;
    HRESULT GetModulePath(BSTR* text) override;
    HRESULT GetAppConfiguration(BSTR* text) override;

protected:
    CScriptDllPropertyBagBase() = default;

    CCritSec m_lock;
    int m_updateCount = 0;
    // Under the lock.
    CString m_folder;
    CString m_modulePath;
    CString m_appConfiguration;

private:
    HRESULT CopyOut(const CString& source, BSTR* text);
};
