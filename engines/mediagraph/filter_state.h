// What every simulated filter of the engine keeps: its name and class, named values (its
// settings), the 64-bit flag word, its run state and clock. Each change is journaled under the
// filter's name. Thread-safe.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/xml/xml_dom.h"
#include "engines/engine_support/call_journal.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/text/bstr.h"

namespace haldor::mediagraph {

class FilterState {
public:
    FilterState(std::u16string name, const CLSID& clsid, std::shared_ptr<CallJournal> journal);

    const std::u16string& Name() const { return m_name; }
    const CLSID& ClassId() const { return m_clsid; }
    // Records an operation of this filter.
    void Journal(std::string operation, std::string arguments, HRESULT result = S_OK) const;

    // Named values (names compare without regard to case).
    HRESULT GetInt(const WCHAR* name, LONG* value) const;
    HRESULT GetText(const WCHAR* name, BSTR* text) const;
    HRESULT SetValue(const char* operation, const WCHAR* name, std::u16string value);
    std::optional<std::u16string> Value(std::u16string_view name) const;
    // Takes a `configuration` element: its attributes answer as values until set otherwise.
    HRESULT Configure(const WCHAR* configuration);

    // The flag word.
    HRESULT GetFlags(ULONGLONG* flags) const;
    HRESULT ChangeFlags(const char* operation, ULONGLONG keep, ULONGLONG add);
    HRESULT TestFlagBits(ULONGLONG mask) const;

    // IBaseFilter's part.
    HRESULT GetClassID(CLSID* clsid) const;
    HRESULT SetState(FILTER_STATE state);
    HRESULT GetState(FILTER_STATE* state) const;
    HRESULT SetSyncSource(IReferenceClock* clock);
    HRESULT GetSyncSource(IReferenceClock** clock) const;
    HRESULT QueryFilterInfo(FILTER_INFO* info) const;

private:
    const std::u16string m_name;
    const CLSID m_clsid;
    const std::shared_ptr<CallJournal> m_journal;
    mutable std::mutex m_lock;
    std::map<std::u16string, std::u16string> m_values;
    xml::DocumentPtr m_configuration;
    ULONGLONG m_flags = 0;
    FILTER_STATE m_state = State_Stopped;
    ComPtr<IReferenceClock> m_clock;
};

// An enumerator over no pins, for filters whose pins nobody walks.
HRESULT CreateEmptyPinEnumerator(IEnumPins** pins);

}  // namespace haldor::mediagraph
