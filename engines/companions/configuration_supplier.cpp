#include "engines/companions/configuration_supplier.h"

#include <optional>
#include <utility>

#include "engines/companions/bstr_out.h"
#include "engines/companions/companions_module.h"
#include "engines/companions/running_games_xml.h"

namespace haldor::companions {
namespace {
constexpr char kConfigurationSupplierKind[] = "ConfigurationSupplier";
}

ConfigurationSupplier::ConfigurationSupplier(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kConfigurationSupplierKind) {}

HRESULT ConfigurationSupplier::Initialize(const WCHAR* uniqueId) {
    std::string arguments = JournalText(uniqueId);
    if (HRESULT failure = ScriptedFailure(kConfigurationSupplierKind, "Initialize", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (uniqueId == nullptr) {
        return Journaled(kConfigurationSupplierKind, "Initialize", arguments, E_POINTER);
    }
    if (*uniqueId == 0) {
        return Journaled(kConfigurationSupplierKind, "Initialize", arguments, E_INVALIDARG);
    }
    {
        std::lock_guard lock(m_lock);
        m_uniqueId = uniqueId;
    }
    return Journaled(kConfigurationSupplierKind, "Initialize", arguments, S_OK);
}

HRESULT ConfigurationSupplier::GetConfiguration(LONG reserved, BSTR* configuration) {
    std::string arguments = std::to_string(reserved);
    if (HRESULT failure =
            ScriptedFailure(kConfigurationSupplierKind, "GetConfiguration", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (configuration == nullptr) {
        return Journaled(kConfigurationSupplierKind, "GetConfiguration", arguments, E_POINTER);
    }
    *configuration = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (m_uniqueId.empty()) {
            return Journaled(kConfigurationSupplierKind, "GetConfiguration", arguments,
                             E_UNEXPECTED);
        }
    }
    std::u16string xml;
    if (std::optional<std::u16string> chosen = Answers().runningGamesXml) {
        xml = std::move(*chosen);
    } else if (HRESULT hr = BuildRunningGamesXml(&xml); FAILED(hr)) {
        return Journaled(kConfigurationSupplierKind, "GetConfiguration", arguments, hr);
    }
    return Journaled(kConfigurationSupplierKind, "GetConfiguration", arguments,
                     AllocateBstr(xml, configuration));
}

}  // namespace haldor::companions
