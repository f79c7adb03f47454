#include "htmlui/page_call_values.h"

#include <new>

#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"

const VARIANT* PageCallValues::Argument(LONG index) const {
    return index >= 0 && index < m_count ? &m_arguments[index] : nullptr;
}

const WCHAR* PageCallValues::Text(LONG index) const {
    const VARIANT* argument = Argument(index);
    return argument != nullptr && argument->vt == VT_BSTR ? argument->bstrVal : nullptr;
}

bool PageCallValues::HasTexts(LONG count) const {
    if (m_count < count) {
        return false;
    }
    for (LONG index = 0; index < count; ++index) {
        if (Text(index) == nullptr) {
            return false;
        }
    }
    return true;
}

LONG PageCallValues::NumberAt(LONG index) const {
    return ParseLong(Text(index), 10);
}

LONG PageCallValues::TextOrIntegerAt(LONG index, LONG otherwise) const {
    if (Text(index) != nullptr) {
        return NumberAt(index);
    }
    const VARIANT* argument = Argument(index);
    return argument != nullptr && argument->vt == VT_I4 ? argument->lVal : otherwise;
}

void PageCallValues::SetText(const WCHAR* text) const {
    BSTR copy = nullptr;
    SetRequestText(copy, text);
    TakeText(copy);
}

void PageCallValues::TakeText(BSTR text) const {
    VariantClear(m_result);
    m_result->vt = VT_BSTR;
    m_result->bstrVal = text;
}

void PageCallValues::SetNullText() const {
    SetText(nullptr);
}

void PageCallValues::SetInteger(LONG value) const {
    VariantClear(m_result);
    m_result->vt = VT_I4;
    m_result->lVal = value;
}

void PageCallValues::SetBoolean(bool value) const {
    VariantClear(m_result);
    m_result->vt = VT_BOOL;
    m_result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void PageCallValues::SetNull() const {
    VariantClear(m_result);
    m_result->vt = VT_NULL;
}

void SetRequestText(BSTR& slot, const WCHAR* text) {
    BSTR copy = nullptr;
    if (text != nullptr) {
        copy = SysAllocString(text);
        if (copy == nullptr) {
            throw std::bad_alloc();
        }
    }
    SysFreeString(slot);
    slot = copy;
}
