#include "engines/companions/configuration_supplier.h"

#include <optional>
#include <utility>

#include "engines/companions/bstr_out.h"
#include "engines/companions/companions_module.h"
#include "engines/companions/running_games_xml.h"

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
    std::u16string xml;
    if (std::optional<std::u16string> chosen = Answers().runningGamesXml) {
        xml = std::move(*chosen);
    } else if (HRESULT hr = BuildRunningGamesXml(&xml); FAILED(hr)) {
        return Journaled(kKind, "GetConfiguration", arguments, hr);
    }
    return Journaled(kKind, "GetConfiguration", arguments, AllocateBstr(xml, configuration));
}

}  // namespace haldor::companions
