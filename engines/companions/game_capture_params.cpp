#include "engines/companions/game_capture_params.h"

#include "engines/companions/companions_module.h"

namespace haldor::companions {

namespace {
constexpr char kGameCaptureParamsKind[] = "GameCaptureParams";
}

GameCaptureParams::GameCaptureParams(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kGameCaptureParamsKind) {}

HRESULT GameCaptureParams::SetInt(const WCHAR* name, LONG value) {
    std::string arguments = JournalText(name) + "," + std::to_string(value);
    if (HRESULT failure = ScriptedFailure(kGameCaptureParamsKind, "SetInt", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (name == nullptr) {
        return Journaled(kGameCaptureParamsKind, "SetInt", arguments, E_POINTER);
    }
    {
        std::lock_guard lock(m_lock);
        m_values[name] = value;
    }
    return Journaled(kGameCaptureParamsKind, "SetInt", arguments, S_OK);
}

HRESULT GameCaptureParams::GetInt(const WCHAR* name, LONG* value) {
    if (name == nullptr || value == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    const auto found = m_values.find(name);
    if (found == m_values.end()) {
        return E_INVALIDARG;
    }
    *value = found->second;
    return S_OK;
}

}  // namespace haldor::companions
