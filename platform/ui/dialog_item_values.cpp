// The texts and numbers of a dialog's controls.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/hresult.h"
#include "platform/text/number_parse.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/window_functions.h"

namespace {

// Whether `text` is a whole decimal number in range, surrounding spaces and tabs allowed.
bool ParseFieldNumber(std::u16string_view text, bool isSigned, LONGLONG* value) {
    constexpr std::u16string_view kBlanks = u" \t";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos) {
        return false;
    }
    text = text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
    const LONGLONG min = isSigned ? INT32_MIN : 0;
    const LONGLONG max = isSigned ? INT32_MAX : UINT32_MAX;
    return ParseWholeInteger(text, min, max, value) == WholeNumber::kNumber;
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
    LONGLONG value = 0;
    bool whole = ParseFieldNumber(text, isSigned != FALSE, &value);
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
