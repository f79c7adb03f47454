// The registry of script sinks that want to hear about one object: pages register their script
// context, with the frame that asked, under event names; the object runs short scripts such as
// "OnEvent('itemdestroyed', '{...}');" in every frame registered for a name. Items and views
// derive from it and the main dialog holds one, so item, view and application events share it.
#pragma once

#include <list>
#include <map>

#include "htmlui/script_dll_ctx.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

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
    // frame). A null sink registers nothing.
    virtual void AddHandler(CZorvicScriptDllCtx* sink, BSTR frame, const WCHAR* events);
    // Removes every registration of the sink under every name.
    virtual void RemoveSink(CZorvicScriptDllCtx* sink);
    // Removes (sink, frame) from every name of the list; pairs or names not registered are
    // skipped.
    virtual void RemoveHandler(CZorvicScriptDllCtx* sink, BSTR frame, const WCHAR* events);
    // First drops every sink, under every name, whose page has gone; then true when `event` has
    // a registration left.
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

    // Erases the entries of (sink, frame) from `entries`.
    static void ErasePair(EntryList& entries, CZorvicScriptDllCtx* sink, const CString& frame);
    // Erases the entries `erase` picks under every name, and the names left without entries.
    // Called under the lock.
    template <class Predicate>
    void EraseEntriesIf(Predicate&& erase);

    // Guards the map. Held only for bookkeeping and the sinks' own quick queries, never while a
    // browser runs a script, so a page may call back into the registry from that script.
    CCritSec m_lock;
    std::map<CString, EntryList> m_handlers;
};
