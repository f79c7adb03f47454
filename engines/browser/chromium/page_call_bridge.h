// How a page reaches the host's functions: before each document, every name of the host's list
// becomes a function of the page's window. A call sends the name and its arguments as one
// request to an address only the component answers, and waits for the answer, so the page gets
// the host's result as the call's value, as a call of a function of its own would. The browser
// process names the frame that sent the request, so a page cannot pass for another frame.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/com/variant.h"

namespace haldor::chromium {

// The address of page calls. A ".invalid" name never resolves: the component answers it before
// the request leaves the browser.
inline constexpr char kPageCallAddress[] = "https://call.haldor.invalid/";

// The largest call a page may send, in bytes of its request: larger ones are refused in the
// page before they are sent.
inline constexpr std::size_t kMaxPageCallBytes = std::size_t(1) << 20;

// The binding through which the main document tells its title; the page functions' script takes
// it out of the page's reach before the page's first script.
inline constexpr char kTitleBinding[] = "__haldorTitle";

// The script that defines the page functions of `commaNames` (the host's comma list; names that
// are not plain identifiers are left out). A function's value is the host's result: a text,
// null for a null text, a number, a Boolean, or undefined when the host left the result empty
// or the call failed. Arguments travel as texts, numbers, Booleans or null (undefined and
// missing ones as null); anything else as its text. The script also reports the main
// document's title through kTitleBinding once the document is parsed and whenever it changes.
std::string PageFunctionsScript(std::u16string_view commaNames);

// The arguments of one page call, owned: cleared when it goes.
class PageCallArguments {
public:
    PageCallArguments() = default;
    ~PageCallArguments();
    PageCallArguments(const PageCallArguments&) = delete;
    PageCallArguments& operator=(const PageCallArguments&) = delete;

    VARIANT* Data() { return values_.empty() ? nullptr : values_.data(); }
    LONG Count() const { return static_cast<LONG>(values_.size()); }
    const VARIANT& operator[](std::size_t index) const { return values_[index]; }
    // Takes over `value`.
    void Add(VARIANT value) { values_.push_back(value); }

private:
    std::vector<VARIANT> values_;
};

// Reads a call a page sent (UTF-8 JSON: the name, then an array of the arguments): texts become
// VT_BSTR, whole numbers in the 32-bit range VT_I4, other numbers VT_R8, Booleans VT_BOOL and
// null VT_EMPTY. E_INVALIDARG for anything else, a body above kMaxPageCallBytes included.
HRESULT ReadPageCall(std::string_view body, std::u16string* name, PageCallArguments* arguments);

// The origin the host is told for a call's frame, from the origin the browser gives the frame's
// script world: the browser names an opaque origin (a sandboxed frame, a data: document) "://",
// and the host knows it as "null"; so is a frame whose world the browser has not named yet, since
// nothing then says where its call comes from.
std::u16string CallerOriginOf(std::string_view browserOrigin);

// The answer the page function reads: the call's status and, unless the host left it empty, its
// result (VT_BSTR, VT_I4, VT_UI4, VT_R8, VT_BOOL, VT_NULL; other types are left out).
std::string PageCallAnswer(HRESULT status, const VARIANT& result);

}  // namespace haldor::chromium
