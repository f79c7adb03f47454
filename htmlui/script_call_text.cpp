#include "htmlui/script_call_text.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "htmlui/page_call_answer.h"

namespace {

bool IsAsciiLetter(WCHAR c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(WCHAR c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

bool IsScriptIdentifier(std::u16string_view name) {
    if (name.empty() || IsAsciiDigit(name.front())) {
        return false;
    }
    for (const WCHAR c : name) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'_' && c != u'$') {
            return false;
        }
    }
    return true;
}

HRESULT BuildScriptCall(CString& out, const CString& function, std::optional<INT> leadingId,
                        const WCHAR* const* texts, UINT count) {
    if (texts == nullptr && count != 0) {
        return E_POINTER;
    }
    if (!IsScriptIdentifier(std::u16string_view(function.GetString(), function.GetLength()))) {
        return E_INVALIDARG;
    }
    try {
        CString script = function;
        script += u"(";
        if (leadingId) {
            script.AppendFormat(u"%d", *leadingId);
        }
        for (UINT index = 0; index < count; ++index) {
            if (index != 0 || leadingId) {
                script += u",";
            }
            script += QuotedScriptText(texts[index], u'\'');
        }
        script += u");";
        out = std::move(script);
        return S_OK;
    } catch (const std::invalid_argument&) {
        return E_INVALIDARG;
    } catch (const std::length_error&) {
        return E_INVALIDARG;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT BuildSetterCall(CString& out, const CString& property, const CString& value) {
    if (!IsScriptIdentifier(property.str())) {
        return E_INVALIDARG;
    }
    const WCHAR* const texts[] = {value.GetString()};
    return BuildScriptCall(out, u"Set" + property, std::nullopt, texts, 1);
}
