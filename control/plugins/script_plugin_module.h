// One plug-in library loaded for a script context: its check, load and initialisation, the
// exports it is called through, and its unloading when the last record of it goes.
//
// Contexts share these records: a context's table holds one, and a call in progress holds it as
// well, so a reload that drops the library while one of its calls runs unloads it only after
// that call has returned.
#pragma once

#include <memory>

#include "control/plugins/script_plugin_interface.h"
#include "platform/base/types.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

struct IZorvicScriptDllContext;
struct IZorvicScriptDllPropertyBag;

namespace haldor::plugins {

// What a library must show before it is loaded.
struct PluginLoadPolicy {
    // No signature is needed at all.
    BOOL allowUnsigned = 0;
    // The signer must be the maker (plugin_signers.h), not only trusted.
    BOOL signerNameCheck = 0;
};

class ScriptPluginModule {
public:
    // Destroys the library when this was its last user in the process, and unloads it.
    ~ScriptPluginModule();
    ScriptPluginModule(const ScriptPluginModule&) = delete;
    ScriptPluginModule& operator=(const ScriptPluginModule&) = delete;

    // Offers one call to the plug-in: its answer, 0 when the function is not its own.
    INT Call(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments, UINT count,
             BSTR* result) const;

private:
    friend std::shared_ptr<ScriptPluginModule> LoadScriptPluginDll(const CString&,
                                                                   const PluginLoadPolicy&,
                                                                   IZorvicScriptDllPropertyBag*);
    ScriptPluginModule() = default;

    HMODULE m_module = nullptr;
    ZorvicScriptPluginCallFunction m_call = nullptr;
    ZorvicScriptPluginDestroyFunction m_destroy = nullptr;
};

// Checks the library at `path` as `policy` asks, loads it, finds its exports and, when no other
// context has it loaded, initialises it (the second initialisation is given `bag`). Null on any
// failure, with nothing left loaded: a signature that does not verify or a signer the policy
// does not accept, a file that does not load, missing exports, or an initialisation answering 0.
std::shared_ptr<ScriptPluginModule> LoadScriptPluginDll(const CString& path,
                                                        const PluginLoadPolicy& policy,
                                                        IZorvicScriptDllPropertyBag* bag);

}  // namespace haldor::plugins
