// CHaldorModule: the executable as a local server of its automation object. Start-up publishes
// the class objects of its object map for the life of the process and shut-down withdraws them;
// "Regserver" and "Unregserver" write or remove the server's registry entries.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

// One class the server publishes.
struct ServerClassEntry {
    CLSID clsid;
    // The class object, with a reference for the caller.
    std::function<HRESULT(IUnknown** classObject)> getClassObject;
    // Writes (true) or removes (false) the class's registry entries; the text is the path of
    // the executable.
    std::function<HRESULT(bool registering, const std::u16string& modulePath)> updateRegistry;
    // The class object's registration while it is published; 0 when it is not.
    DWORD cookie = 0;
};

class CHaldorModule {
public:
    // modulePath: the full path of the executable, which the registry entries name.
    CHaldorModule(std::u16string modulePath, std::vector<ServerClassEntry> objectMap);
    ~CHaldorModule() = default;
    CHaldorModule(const CHaldorModule&) = delete;
    CHaldorModule& operator=(const CHaldorModule&) = delete;

    // Publishes each entry's class object in order, keeping its cookie, and stops at the first
    // failure. S_FALSE for an empty map, else the last result.
    HRESULT RegisterClassObjects(DWORD context, DWORD flags);
    // Withdraws each published class object in order and stops at the first failure (entries
    // after it stay published). S_OK when nothing failed.
    HRESULT RevokeClassObjects();

    // Writes or removes the application id's entries.
    HRESULT UpdateRegistryAppId(bool registering);
    // Each entry's registry entries in order, then the type library; stops at the first failure.
    HRESULT RegisterServer();
    // Removes each entry's registry entries, then the type library's; stops at the first failure.
    HRESULT UnregisterServer();

private:
    std::u16string m_modulePath;
    std::vector<ServerClassEntry> m_objectMap;
};

// The object map's one class, the automation object, whose class object comes from
// getClassObject.
ServerClassEntry AutomationClassEntry(std::function<HRESULT(IUnknown**)> getClassObject);

// "Regserver": the application id's entries, then the server's.
HRESULT AppRegister(CHaldorModule& module);
// "Unregserver": removes the application id's entries, then the server's.
HRESULT AppUnregister(CHaldorModule& module);
