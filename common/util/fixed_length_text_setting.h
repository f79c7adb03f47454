// A text the program is built with that the configuration may replace by another of the same
// length: a key piece or a tag mixed into a digest. Read and replaced from any thread.
#pragma once

#include <mutex>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class FixedLengthTextSetting {
public:
    // `builtIn` is the text in use until it is replaced; every replacement must have its length,
    // and with `asciiOnly` hold ASCII characters only.
    FixedLengthTextSetting(const WCHAR* builtIn, bool asciiOnly);
    FixedLengthTextSetting(const FixedLengthTextSetting&) = delete;
    FixedLengthTextSetting& operator=(const FixedLengthTextSetting&) = delete;

    // The text in use from now on: E_POINTER for none, E_INVALIDARG (nothing changes) for a text
    // of another length or, with `asciiOnly`, one holding a character above U+007F.
    HRESULT Set(const WCHAR* text);
    CString Get() const;

private:
    const int m_length;
    const bool m_asciiOnly;
    mutable std::mutex m_lock;
    CString m_text;  // under m_lock
};
