// The texts and numbers of a dialog's controls.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/hresult.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/window_functions.h"

namespace {

// Whether `text` is a whole decimal number in range, surrounding spaces allowed.
bool ParseWholeNumber(std::u16string_view text, bool isSigned, std::int64_t* value) {
    auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty() || (negative && !isSigned)) {
        return false;
    }
    const std::int64_t limit = isSigned ? (negative ? -static_cast<std::int64_t>(INT32_MIN)
                                                    : static_cast<std::int64_t>(INT32_MAX))
                                        : static_cast<std::int64_t>(UINT32_MAX);
    std::int64_t magnitude = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit) {
            return false;
        }
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && SetWindowTextW(control, text) ? TRUE : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
    if (text == nullptr || maxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    text[0] = u'\0';
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? static_cast<UINT>(GetWindowTextW(control, text, maxCount)) : 0;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    std::u16string text;
    if (HWND control = GetDlgItem(dialog, id)) {
        text.resize(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1);
        int copied = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
        text.resize(static_cast<std::size_t>(copied));
    }
    std::int64_t value = 0;
    bool whole = ParseWholeNumber(text, isSigned != FALSE, &value);
    if (translated != nullptr) {
        *translated = whole ? TRUE : FALSE;
    }
    return whole ? static_cast<UINT>(value) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
}
