#include "items/event_handlers.h"

#include <iterator>
#include <utility>
#include <vector>

#include "common/util/text_split.h"

namespace {

CString FrameText(BSTR frame) {
    // A null frame equals the empty one, as BSTR comparison has it.
    return CString(frame, static_cast<int>(SysStringLen(frame)));
}

std::vector<CString> SplitEvents(const WCHAR* events) {
    std::vector<CString> names;
    SplitStringToVector(names, events != nullptr ? events : u"", u',');
    return names;
}

// Frees a BSTR when it goes out of scope.
class ScopedBstr {
public:
    explicit ScopedBstr(const CString& text)
        : m_bstr(SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()))) {}
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;
    ~ScopedBstr() { SysFreeString(m_bstr); }
    BSTR Get() const { return m_bstr; }

private:
    BSTR m_bstr;
};

}  // namespace

CHaldorEventHandlers::~CHaldorEventHandlers() {
    ClearHandlers();
}

void CHaldorEventHandlers::ClearHandlers() {
    std::map<CString, EntryList> dropped;
    {
        CAutoLock hold(&m_lock);
        dropped.swap(m_handlers);
    }
    // The sinks are released outside the lock.
}

void CHaldorEventHandlers::ErasePair(EntryList& entries, CZorvicScriptDllCtx* sink,
                                     const CString& frame) {
    entries.remove_if(
        [&](const Entry& entry) { return entry.sink.Get() == sink && entry.frame == frame; });
}

template <class Predicate>
void CHaldorEventHandlers::EraseEntriesIf(Predicate&& erase) {
    for (auto named = m_handlers.begin(); named != m_handlers.end();) {
        named->second.remove_if(erase);
        named = named->second.empty() ? m_handlers.erase(named) : std::next(named);
    }
}

void CHaldorEventHandlers::AddHandler(CZorvicScriptDllCtx* sink, BSTR frame, const WCHAR* events) {
    if (sink == nullptr) {
        return;
    }
    const CString frameText = FrameText(frame);
    const std::vector<CString> names = SplitEvents(events);
    CAutoLock hold(&m_lock);
    for (const CString& name : names) {
        EntryList& entries = m_handlers[name];
        ErasePair(entries, sink, frameText);
        entries.push_back(Entry{ComPtr<CZorvicScriptDllCtx>(sink), frameText});
    }
}

void CHaldorEventHandlers::RemoveHandler(CZorvicScriptDllCtx* sink, BSTR frame,
                                         const WCHAR* events) {
    const CString frameText = FrameText(frame);
    const std::vector<CString> names = SplitEvents(events);
    CAutoLock hold(&m_lock);
    for (const CString& name : names) {
        const auto found = m_handlers.find(name);
        if (found == m_handlers.end()) {
            continue;
        }
        ErasePair(found->second, sink, frameText);
        if (found->second.empty()) {
            m_handlers.erase(found);
        }
    }
}

void CHaldorEventHandlers::RemoveSink(CZorvicScriptDllCtx* sink) {
    CAutoLock hold(&m_lock);
    EraseEntriesIf([sink](const Entry& entry) { return entry.sink.Get() == sink; });
}

BOOL CHaldorEventHandlers::HasHandlers(const WCHAR* event) {
    CAutoLock hold(&m_lock);
    // The connection query takes the sink's own lock: registry lock first, then the sink's.
    EraseEntriesIf([](const Entry& entry) { return entry.sink->QueryConnection() != S_OK; });
    const auto found = m_handlers.find(CString(event));
    return found != m_handlers.end() && !found->second.empty();
}

void CHaldorEventHandlers::RunScript(const WCHAR* script, const WCHAR* event) {
    std::vector<Entry> targets;
    {
        CAutoLock hold(&m_lock);
        const auto found = m_handlers.find(CString(event));
        if (found == m_handlers.end()) {
            return;
        }
        targets.assign(found->second.begin(), found->second.end());
    }
    // The browsers run outside the registry lock: a page that registers or unregisters from the
    // script it is running finds the registry free. The copies hold their sinks meanwhile.
    const ScopedBstr scriptText{CString(script)};
    for (const Entry& target : targets) {
        const ComPtr<ICefBrowser> browser = target.sink->GetBrowser();
        if (!browser) {
            continue;
        }
        const ScopedBstr frame(target.frame);
        browser->ExecuteScriptInFrame(scriptText.Get(), frame.Get());
    }
}
