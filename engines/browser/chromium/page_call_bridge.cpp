#include "engines/browser/chromium/page_call_bridge.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engines/browser/chromium/devtools_message.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"

namespace haldor::chromium {

namespace {

bool IsIdentifier(std::u16string_view name) {
    if (name.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool letter =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0)) {
            return false;
        }
    }
    return true;
}

// The page's side. Whatever the page later does to the globals these use, its calls go on
// working: they are taken before any script of the page runs.
constexpr char kScriptTemplate[] = R"JS((() => {
  const names = %NAMES%;
  const address = %ADDRESS%;
  const limit = %LIMIT%;
  const Request = XMLHttpRequest;
  const open = Request.prototype.open;
  const setHeader = Request.prototype.setRequestHeader;
  const send = Request.prototype.send;
  const status = Object.getOwnPropertyDescriptor(Request.prototype, 'status').get;
  const responseText = Object.getOwnPropertyDescriptor(Request.prototype, 'responseText').get;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const hasOwn = Object.prototype.hasOwnProperty;
  const plain = (value) => {
    const type = typeof value;
    if (type === 'string' || type === 'boolean' || value === null) return value;
    if (type === 'number') return Number.isFinite(value) ? value : null;
    if (value === undefined) return null;
    return String(value);
  };
  const call = (name, args) => {
    const body = stringify([name, Array.prototype.map.call(args, plain)]);
    if (body.length > limit) throw new RangeError(name + ': the arguments are too long');
    const request = new Request();
    open.call(request, 'POST', address, false);
    setHeader.call(request, 'Content-Type', 'text/plain');
    send.call(request, body);
    if (status.call(request) !== 200) return undefined;
    const answer = parse(responseText.call(request));
    return answer.status >= 0 && hasOwn.call(answer, 'value') ? answer.value : undefined;
  };
  for (const name of names) {
    Object.defineProperty(window, name, {
      value: function() { return call(name, arguments); },
      writable: true, configurable: true, enumerable: false,
    });
  }
  // The main document's title, as it is set and each time it changes. A window that a page
  // opened keeps its window object when its first document is replaced, so the watch follows
  // each document that window shows.
  const report = window[%TITLE%];
  if (typeof report !== 'function') return;
  delete window[%TITLE%];
  if (window !== window.top) return;
  let last = '';
  let watched = null;
  const tell = () => {
    const title = document.title;
    if (title !== last) { last = title; report(title); }
  };
  const watch = () => {
    if (document === watched) return;
    watched = document;
    tell();
    new MutationObserver(tell).observe(document.head || document.documentElement,
                                       {childList: true, subtree: true, characterData: true});
  };
  addEventListener('DOMContentLoaded', watch);
  if (document.readyState !== 'loading' && document.documentElement) watch();
})();)JS";

void ReplaceAll(std::string& text, std::string_view mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
    }
}

HRESULT VariantOf(const nlohmann::json& value, VARIANT* out) {
    VariantInit(out);
    if (value.is_null()) {
        return S_OK;
    }
    if (value.is_boolean()) {
        out->vt = VT_BOOL;
        out->boolVal = value.get<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    if (value.is_number()) {
        const double number = value.get<double>();
        if (value.is_number_integer() && number >= std::numeric_limits<LONG>::min() &&
            number <= std::numeric_limits<LONG>::max()) {
            out->vt = VT_I4;
            out->lVal = static_cast<LONG>(value.get<std::int64_t>());
        } else {
            out->vt = VT_R8;
            out->dblVal = number;
        }
        return S_OK;
    }
    if (value.is_string()) {
        const std::u16string text = Utf8ToUtf16(value.get_ref<const std::string&>());
        out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (out->bstrVal == nullptr) {
            return E_OUTOFMEMORY;
        }
        out->vt = VT_BSTR;
        return S_OK;
    }
    return E_INVALIDARG;
}

}  // namespace

std::string PageFunctionsScript(std::u16string_view commaNames) {
    nlohmann::json names = nlohmann::json::array();
    std::size_t start = 0;
    while (start <= commaNames.size()) {
        std::size_t comma = commaNames.find(u',', start);
        if (comma == std::u16string_view::npos) {
            comma = commaNames.size();
        }
        const std::u16string_view name = commaNames.substr(start, comma - start);
        if (IsIdentifier(name)) {
            names.push_back(Utf16ToUtf8(name));
        }
        start = comma + 1;
    }
    std::string script = kScriptTemplate;
    ReplaceAll(script, "%NAMES%", names.dump());
    ReplaceAll(script, "%ADDRESS%", nlohmann::json(kPageCallAddress).dump());
    ReplaceAll(script, "%LIMIT%", std::to_string(kMaxPageCallBytes));
    ReplaceAll(script, "%TITLE%", nlohmann::json(kTitleBinding).dump());
    return script;
}

PageCallArguments::~PageCallArguments() {
    for (VARIANT& value : values_) {
        VariantClear(&value);
    }
}

HRESULT ReadPageCall(std::string_view body, std::u16string* name, PageCallArguments* arguments) {
    if (body.size() > kMaxPageCallBytes) {
        return E_INVALIDARG;
    }
    // Calls are flat: a name and plain values. Deeper texts are refused before they are parsed.
    if (!JsonNestsAtMost(body, 2)) {
        return E_INVALIDARG;
    }
    nlohmann::json call = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!call.is_array() || call.size() != 2 || !call[0].is_string() || !call[1].is_array()) {
        return E_INVALIDARG;
    }
    *name = Utf8ToUtf16(call[0].get_ref<const std::string&>());
    for (const nlohmann::json& value : call[1]) {
        VARIANT converted;
        if (const HRESULT hr = VariantOf(value, &converted); FAILED(hr)) {
            return hr;
        }
        arguments->Add(converted);
    }
    return S_OK;
}

std::u16string CallerOriginOf(std::string_view browserOrigin) {
    if (browserOrigin.empty() || browserOrigin == "://" || browserOrigin == "null") {
        return u"null";
    }
    return Utf8ToUtf16(browserOrigin);
}

std::string PageCallAnswer(HRESULT status, const VARIANT& result) {
    nlohmann::json answer = {{"status", static_cast<std::int32_t>(status)}};
    switch (result.vt) {
        case VT_BSTR:
            answer["value"] = result.bstrVal == nullptr
                                  ? nlohmann::json(nullptr)
                                  : nlohmann::json(Utf16ToUtf8(std::u16string_view(
                                        result.bstrVal, SysStringLen(result.bstrVal))));
            break;
        case VT_I4:
            answer["value"] = result.lVal;
            break;
        case VT_UI4:
            answer["value"] = result.ulVal;
            break;
        case VT_R8:
            answer["value"] = std::isfinite(result.dblVal) ? nlohmann::json(result.dblVal)
                                                           : nlohmann::json(nullptr);
            break;
        case VT_BOOL:
            answer["value"] = result.boolVal != VARIANT_FALSE;
            break;
        case VT_NULL:
            answer["value"] = nullptr;
            break;
        default:
            break;
    }
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace haldor::chromium
