// A text lent to automation sinks for one firing: allocated for the call, freed after it.
#pragma once

#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

class FiredText {
public:
    explicit FiredText(const CString& text) : m_text(SysAllocString(text.GetString())) {}
    FiredText(const FiredText&) = delete;
    FiredText& operator=(const FiredText&) = delete;
    ~FiredText() { SysFreeString(m_text); }
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};
