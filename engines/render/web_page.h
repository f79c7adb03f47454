// The page an "activex" object's web-browser control shows. There is no web engine here: the
// page is a record of what the host did to it (the addresses it was sent to, the input it was
// given) and a table of global functions that tests register by name, which the document's
// script object calls. Thread-safe; its lock is never held while a page function runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi_objects.h"

namespace haldor::render {

struct ObjectData;

// A global function of the page: it takes exactly `argumentCount` arguments, in call order
// (the values are the caller's, valid during the call), and answers with a failure HRESULT or
// with S_OK and its result in `result` (empty on entry; the page frees what is left there).
struct PageFunction {
    UINT argumentCount = 0;
    std::function<HRESULT(const std::vector<VARIANT>& arguments, VARIANT& result)> body;
};

// An address the host sent the control to.
struct Navigation {
    std::u16string url;
    bool withOptions = false;  // flags, target frame, post data or headers were given
};

// Input the host forwarded to the page.
struct ForwardedMessage {
    enum class Route {
        kDocumentWindow,  // sent or posted to the document's window
        kWindowless,      // through the in-place object's OnWindowMessage
    };
    Route route = Route::kWindowless;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    bool operator==(const ForwardedMessage&) const = default;
};

class WebPage {
public:
    void AddNavigation(Navigation navigation);
    std::vector<Navigation> Navigations() const;

    void AddForwardedMessage(const ForwardedMessage& message);
    std::vector<ForwardedMessage> ForwardedMessages() const;

    // A function of this name replaces an older one, which keeps its id.
    void SetFunction(const std::u16string& name, PageFunction function);
    void ClearFunctions();
    // The id of a function the page has now, DISPID_UNKNOWN otherwise. Ids are positive, one per
    // name for the page's life, so a stale id never calls another function.
    DISPID FunctionId(std::u16string_view name) const;
    // The function with this id, if the page still has it.
    std::optional<PageFunction> FunctionOf(DISPID id) const;

    // The window the document shows in; null before it is made and after it is gone.
    void SetWindow(HWND window);
    HWND Window() const;

private:
    mutable std::mutex m_lock;
    std::vector<Navigation> m_navigations;
    std::vector<ForwardedMessage> m_forwarded;
    std::map<std::u16string, DISPID, std::less<>> m_ids;
    std::map<DISPID, PageFunction> m_functions;
    HWND m_window = nullptr;
};

// The pages of live "activex" objects, found by their object's engine state, so that test hooks
// that find an object by id reach its page.
void RegisterWebPage(const ObjectData* object, std::shared_ptr<WebPage> page);
void UnregisterWebPage(const ObjectData* object);
std::shared_ptr<WebPage> FindWebPage(const ObjectData* object);

}  // namespace haldor::render
