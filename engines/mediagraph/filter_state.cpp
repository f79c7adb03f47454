#include "engines/mediagraph/filter_state.h"

#include <algorithm>

#include "engines/mediagraph/value_text.h"
#include "platform/com/com_object.h"
#include "platform/com/snapshot_enumerator.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {

FilterState::FilterState(std::u16string name, const CLSID& clsid,
                         std::shared_ptr<CallJournal> journal)
    : m_name(std::move(name)), m_clsid(clsid), m_journal(std::move(journal)) {}

void FilterState::Journal(std::string operation, std::string arguments, HRESULT result) const {
    m_journal->Record(Utf16ToUtf8(m_name), std::move(operation), std::move(arguments), result);
}

std::optional<std::u16string> FilterState::Value(std::u16string_view name) const {
    std::lock_guard lock(m_lock);
    auto found = m_values.find(LowerCase(name));
    if (found != m_values.end()) {
        return found->second;
    }
    if (m_configuration) {
        if (xml::Node attribute = m_configuration->DocumentElement().Attribute(name)) {
            return attribute.Text().str();
        }
    }
    return std::nullopt;
}

HRESULT FilterState::GetInt(const WCHAR* name, LONG* value) const {
    if (name == nullptr || value == nullptr) {
        return E_POINTER;
    }
    std::optional<std::u16string> text = Value(name);
    if (!text) {
        return E_INVALIDARG;
    }
    *value = static_cast<LONG>(LeadingNumber(*text));
    return S_OK;
}

HRESULT FilterState::GetText(const WCHAR* name, BSTR* text) const {
    if (name == nullptr || text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    std::optional<std::u16string> value = Value(name);
    if (!value) {
        return E_INVALIDARG;
    }
    return NewBstr(*value, text);
}

HRESULT FilterState::SetValue(const char* operation, const WCHAR* name, std::u16string value) {
    if (name == nullptr) {
        return E_POINTER;
    }
    Journal(operation, Utf16ToUtf8(name) + "=" + Utf16ToUtf8(value));
    std::lock_guard lock(m_lock);
    m_values[LowerCase(name)] = std::move(value);
    return S_OK;
}

HRESULT FilterState::Configure(const WCHAR* configuration) {
    if (configuration == nullptr) {
        return E_POINTER;
    }
    xml::DocumentPtr document = xml::Document::Create();
    HRESULT hr = document->LoadXml(configuration);
    if (SUCCEEDED(hr) && document->DocumentElement().Name().str() != u"configuration") {
        hr = E_INVALIDARG;
    }
    Journal("Configure", Utf16ToUtf8(configuration), hr);
    if (FAILED(hr)) {
        return hr;
    }
    std::lock_guard lock(m_lock);
    m_values.clear();
    m_configuration = std::move(document);
    return S_OK;
}

HRESULT FilterState::GetFlags(ULONGLONG* flags) const {
    if (flags == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *flags = m_flags;
    return S_OK;
}

HRESULT FilterState::ChangeFlags(const char* operation, ULONGLONG keep, ULONGLONG add) {
    std::lock_guard lock(m_lock);
    m_flags = (m_flags & keep) | add;
    Journal(operation, HexText(m_flags));
    return S_OK;
}

HRESULT FilterState::TestFlagBits(ULONGLONG mask) const {
    std::lock_guard lock(m_lock);
    return (m_flags & mask) == mask ? S_OK : S_FALSE;
}

HRESULT FilterState::GetClassID(CLSID* clsid) const {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    *clsid = m_clsid;
    return S_OK;
}

HRESULT FilterState::SetState(FILTER_STATE state) {
    std::lock_guard lock(m_lock);
    m_state = state;
    return S_OK;
}

HRESULT FilterState::GetState(FILTER_STATE* state) const {
    if (state == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *state = m_state;
    return S_OK;
}

HRESULT FilterState::SetSyncSource(IReferenceClock* clock) {
    std::lock_guard lock(m_lock);
    m_clock = clock;
    return S_OK;
}

HRESULT FilterState::GetSyncSource(IReferenceClock** clock) const {
    if (clock == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *clock = m_clock.Get();
    if (*clock != nullptr) {
        (*clock)->AddRef();
    }
    return S_OK;
}

HRESULT FilterState::QueryFilterInfo(FILTER_INFO* info) const {
    if (info == nullptr) {
        return E_POINTER;
    }
    std::size_t length = std::min<std::size_t>(m_name.size(), MAX_FILTER_NAME - 1);
    std::copy_n(m_name.data(), length, info->achName);
    info->achName[length] = 0;
    info->pGraph = nullptr;
    return S_OK;
}

HRESULT CreateEmptyPinEnumerator(IEnumPins** pins) {
    return com::ReferenceEnumerator<IEnumPins, IPin>::Create({}, pins);
}

}  // namespace haldor::mediagraph
