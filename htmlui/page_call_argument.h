// One argument of a page call, copied out of the browser's call so that a request queued for
// later keeps it after the call has returned.
#pragma once

#include "platform/base/types.h"
#include "platform/com/variant.h"

class PageCallArgument {
public:
    PageCallArgument() { VariantInit(&m_value); }
    // Throws std::bad_alloc when the value cannot be copied.
    explicit PageCallArgument(const VARIANT& value);
    PageCallArgument(const PageCallArgument& other) : PageCallArgument(other.m_value) {}
    PageCallArgument& operator=(const PageCallArgument& other);
    ~PageCallArgument() { VariantClear(&m_value); }

    const VARIANT& Value() const { return m_value; }
    // The text the argument holds; none unless it is a text that is not null.
    const WCHAR* Text() const { return m_value.vt == VT_BSTR ? m_value.bstrVal : nullptr; }

private:
    VARIANT m_value;
};
