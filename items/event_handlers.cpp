#include "items/event_handlers.h"

#include <iterator>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "common/util/text_split.h"

namespace {

CString FrameText(BSTR frame) {
    // A null frame equals the empty one, as BSTR comparison has it.
    return CString(frame, static_cast<int>(SysStringLen(frame)));
}

// Calls `visit` with each name of an event list until it answers false. The list is walked, not
// copied into pieces first, so a long list from a page costs one pass over its text.
template <class Visit>
bool ForEachEventName(const WCHAR* events, Visit&& visit) {
    return ForEachPiece(events != nullptr ? std::u16string_view(events) : std::u16string_view(),
                        u',', std::forward<Visit>(visit));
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
        m_entriesBySink.clear();
    }
    // The sinks are released outside the lock.
}

std::size_t CHaldorEventHandlers::ErasePair(EntryList& entries, CZorvicScriptDllCtx* sink,
                                            const CString& frame) {
    return entries.remove_if(
        [&](const Entry& entry) { return entry.sink.Get() == sink && entry.frame == frame; });
}

bool CHaldorEventHandlers::IsRegistered(const CString& name, CZorvicScriptDllCtx* sink,
                                        const CString& frame) const {
    const auto found = m_handlers.find(name);
    if (found == m_handlers.end()) {
        return false;
    }
    for (const Entry& entry : found->second) {
        if (entry.sink.Get() == sink && entry.frame == frame) {
            return true;
        }
    }
    return false;
}

void CHaldorEventHandlers::Forget(CZorvicScriptDllCtx* sink, std::size_t count) {
    const auto counted = m_entriesBySink.find(sink);
    if (counted == m_entriesBySink.end()) {
        return;
    }
    counted->second -= count;
    if (counted->second == 0) {
        m_entriesBySink.erase(counted);
    }
}

template <class Predicate>
void CHaldorEventHandlers::EraseEntriesIf(Predicate&& erase) {
    for (auto named = m_handlers.begin(); named != m_handlers.end();) {
        named->second.remove_if(erase);
        named = named->second.empty() ? m_handlers.erase(named) : std::next(named);
    }
}

void CHaldorEventHandlers::DropClosedSinks() {
    std::set<CZorvicScriptDllCtx*> closed;
    for (const auto& [sink, count] : m_entriesBySink) {
        // The connection query takes the sink's own lock: registry lock first, then the sink's.
        if (sink->QueryConnection() != S_OK) {
            closed.insert(sink);
        }
    }
    if (closed.empty()) {
        return;
    }
    for (CZorvicScriptDllCtx* sink : closed) {
        m_entriesBySink.erase(sink);
    }
    // Only a page that went costs a walk over the table, once.
    EraseEntriesIf([&closed](const Entry& entry) { return closed.contains(entry.sink.Get()); });
}

HRESULT CHaldorEventHandlers::AddHandler(CZorvicScriptDllCtx* sink, BSTR frame,
                                         const WCHAR* events) {
    if (sink == nullptr) {
        return E_POINTER;
    }
    const CString frameText = FrameText(frame);
    if (static_cast<std::size_t>(frameText.GetLength()) > kMaxEventNameLength) {
        return kEventHandlersFull;
    }
    CAutoLock hold(&m_lock);
    const auto counted = m_entriesBySink.find(sink);
    const std::size_t held = counted != m_entriesBySink.end() ? counted->second : 0;
    // The distinct names, checked before any is registered; a list past the quota is left at the
    // first name too many, so the set stays within the quota and the sink's own names.
    std::set<CString> names;
    std::size_t added = 0;
    const bool fits = ForEachEventName(events, [&](std::u16string_view piece) {
        if (piece.size() > kMaxEventNameLength) {
            return false;
        }
        const auto [name, inserted] = names.emplace(piece);
        if (inserted && !IsRegistered(*name, sink, frameText)) {
            ++added;
        }
        return held + added <= kMaxEventRegistrationsPerSink;
    });
    if (!fits) {
        return kEventHandlersFull;
    }
    for (const CString& name : names) {
        EntryList& entries = m_handlers[name];
        ErasePair(entries, sink, frameText);
        entries.push_back(Entry{ComPtr<CZorvicScriptDllCtx>(sink), frameText});
    }
    if (added != 0) {
        m_entriesBySink[sink] = held + added;
    }
    return S_OK;
}

void CHaldorEventHandlers::RemoveHandler(CZorvicScriptDllCtx* sink, BSTR frame,
                                         const WCHAR* events) {
    const CString frameText = FrameText(frame);
    CAutoLock hold(&m_lock);
    ForEachEventName(events, [&](std::u16string_view name) {
        const auto found = m_handlers.find(CString(name));
        if (found != m_handlers.end()) {
            Forget(sink, ErasePair(found->second, sink, frameText));
            if (found->second.empty()) {
                m_handlers.erase(found);
            }
        }
        return true;
    });
}

void CHaldorEventHandlers::RemoveSink(CZorvicScriptDllCtx* sink) {
    CAutoLock hold(&m_lock);
    m_entriesBySink.erase(sink);
    EraseEntriesIf([sink](const Entry& entry) { return entry.sink.Get() == sink; });
}

BOOL CHaldorEventHandlers::HasHandlers(const WCHAR* event) {
    CAutoLock hold(&m_lock);
    DropClosedSinks();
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
