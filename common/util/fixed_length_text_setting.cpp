#include "common/util/fixed_length_text_setting.h"

#include <algorithm>

FixedLengthTextSetting::FixedLengthTextSetting(const WCHAR* builtIn, bool asciiOnly)
    : m_length(CString(builtIn).GetLength()), m_asciiOnly(asciiOnly), m_text(builtIn) {}

HRESULT FixedLengthTextSetting::Set(const WCHAR* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    const CString replacement(text);
    if (replacement.GetLength() != m_length) {
        return E_INVALIDARG;
    }
    if (m_asciiOnly &&
        std::any_of(replacement.str().begin(), replacement.str().end(),
                    [](WCHAR ch) { return ch >= 0x80; })) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_text = replacement;
    return S_OK;
}

CString FixedLengthTextSetting::Get() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_text;
}
