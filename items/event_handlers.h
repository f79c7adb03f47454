// The registry of script sinks that want to hear about one object: pages register their script
// context, with the frame that asked, under event names; the object runs short scripts such as
// "OnEvent('itemdestroyed', '{...}');" in every frame registered for a name. Items and views
// derive from it and the main dialog holds one, so item, view and application events share it.
#pragma once

#include <cstddef>
#include <list>
#include <map>

#include "htmlui/script_dll_ctx.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

// Pages choose the names and frames they register, so what one page context may hold in one
// registry is bounded: far above a page's handful of names from a few frames, low enough that no
// page grows the registry, or the work of telling and running its events, without end.
inline constexpr std::size_t kMaxEventRegistrationsPerSink = 256;  // (name, frame) pairs
inline constexpr std::size_t kMaxEventNameLength = 256;  // of an event name or a frame name
// The refusal of a registration past the bounds: ERROR_NOT_ENOUGH_QUOTA.
inline constexpr HRESULT kEventHandlersFull = HRESULT_FROM_WIN32(1816);

// Event lists are names separated by commas, empty pieces kept: "" is the one empty name, "a,"
// is "a" and "", "a,,b" is "a", "" and "b". Names compare exactly, code unit by code unit; the
// empty name is an ordinary name (the one item and view events use).
class CHaldorEventHandlers {
public:
    CHaldorEventHandlers() = default;
    CHaldorEventHandlers(const CHaldorEventHandlers&) = delete;
    CHaldorEventHandlers& operator=(const CHaldorEventHandlers&) = delete;
    virtual ~CHaldorEventHandlers();

    // Registers (sink, frame) under every name of the list; a pair already registered under a
    // name moves to the end of that name's list. A null frame is the empty frame (the main
    // frame). All or nothing: kEventHandlersFull, registering nothing, when the frame or a name
    // is longer than kMaxEventNameLength or the sink would hold more than
    // kMaxEventRegistrationsPerSink pairs; E_POINTER without a sink.
    virtual HRESULT AddHandler(CZorvicScriptDllCtx* sink, BSTR frame, const WCHAR* events);
    // Removes every registration of the sink under every name.
    virtual void RemoveSink(CZorvicScriptDllCtx* sink);
    // Removes (sink, frame) from every name of the list; pairs or names not registered are
    // skipped.
    virtual void RemoveHandler(CZorvicScriptDllCtx* sink, BSTR frame, const WCHAR* events);
    // First drops every sink, under every name, whose page has gone; then true when `event` has
    // a registration left. Each sink is asked once, however much it registered, so the frequent
    // checks of meter updates cost one question per page.
    virtual BOOL HasHandlers(const WCHAR* event);
    // Runs `script` in the registered frame of every registration of `event`, in registration
    // order; sinks without a browser are skipped and failures ignored. Drops no sink.
    virtual void RunScript(const WCHAR* script, const WCHAR* event);

protected:
    // Drops every registration, releasing the sinks. Owners that announce their end to the
    // sinks do so first.
    void ClearHandlers();

private:
    struct Entry {
        ComPtr<CZorvicScriptDllCtx> sink;
        CString frame;
    };
    using EntryList = std::list<Entry>;

    // Erases the entries of (sink, frame) from `entries`; how many went.
    static std::size_t ErasePair(EntryList& entries, CZorvicScriptDllCtx* sink,
                                 const CString& frame);
    // Whether `name` has an entry of (sink, frame). Called under the lock.
    bool IsRegistered(const CString& name, CZorvicScriptDllCtx* sink, const CString& frame) const;
    // The sink holds `count` entries fewer. Called under the lock.
    void Forget(CZorvicScriptDllCtx* sink, std::size_t count);
    // Erases the entries `erase` picks under every name, and the names left without entries.
    // Called under the lock.
    template <class Predicate>
    void EraseEntriesIf(Predicate&& erase);
    // Erases every entry of the sinks whose page has gone. Called under the lock.
    void DropClosedSinks();

    // Guards the maps. Held only for bookkeeping and the sinks' own quick queries, never while a
    // browser runs a script, so a page may call back into the registry from that script.
    CCritSec m_lock;
    std::map<CString, EntryList> m_handlers;
    // How many entries each sink has, under every name together: its quota, and the sinks to ask
    // whether their page is still there. A sink is listed exactly while it has entries, which
    // hold it.
    std::map<CZorvicScriptDllCtx*, std::size_t> m_entriesBySink;
};
