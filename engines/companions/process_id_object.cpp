#include "engines/companions/process_id_object.h"

#include "engines/companions/companions_module.h"

namespace haldor::companions {

ProcessIdObject::ProcessIdObject(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, "ProcessId") {}

HRESULT ProcessIdObject::SetProcessText(const WCHAR* text) {
    std::string arguments = JournalText(text);
    if (HRESULT failure = ScriptedFailure("ProcessId", "SetProcessText", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (text == nullptr) {
        return Journaled("ProcessId", "SetProcessText", arguments, E_POINTER);
    }
    {
        std::lock_guard lock(m_lock);
        m_text = text;
    }
    return Journaled("ProcessId", "SetProcessText", arguments, S_OK);
}

std::u16string ProcessIdObject::Text() {
    std::lock_guard lock(m_lock);
    return m_text;
}

}  // namespace haldor::companions
