#include "engines/companions/configuration_supplier.h"

#include "engines/companions/bstr_out.h"
#include "engines/companions/companions_module.h"

namespace haldor::companions {
namespace {
constexpr char kKind[] = "ConfigurationSupplier";
}

ConfigurationSupplier::ConfigurationSupplier(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kKind) {}

HRESULT ConfigurationSupplier::Initialize(const WCHAR* uniqueId) {
    std::string arguments = JournalText(uniqueId);
    if (HRESULT failure = ScriptedFailure(kKind, "Initialize", arguments); FAILED(failure)) {
        return failure;
    }
    if (uniqueId == nullptr) {
        return Journaled(kKind, "Initialize", arguments, E_POINTER);
    }
    if (*uniqueId == 0) {
        return Journaled(kKind, "Initialize", arguments, E_INVALIDARG);
    }
    {
        std::lock_guard lock(m_lock);
        m_uniqueId = uniqueId;
    }
    return Journaled(kKind, "Initialize", arguments, S_OK);
}

HRESULT ConfigurationSupplier::GetConfiguration(LONG reserved, BSTR* configuration) {
    std::string arguments = std::to_string(reserved);
    if (HRESULT failure = ScriptedFailure(kKind, "GetConfiguration", arguments); FAILED(failure)) {
        return failure;
    }
    if (configuration == nullptr) {
        return Journaled(kKind, "GetConfiguration", arguments, E_POINTER);
    }
    *configuration = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (m_uniqueId.empty()) {
            return Journaled(kKind, "GetConfiguration", arguments, E_UNEXPECTED);
        }
    }
    return Journaled(kKind, "GetConfiguration", arguments,
                     AllocateBstr(Answers().runningGamesXml, configuration));
}

}  // namespace haldor::companions
