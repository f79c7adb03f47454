// A BSTR the component owns for the length of a call into the host, and the way back from a
// BSTR the host gave.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/text/bstr.h"

class OwnedBstr {
public:
    OwnedBstr() = default;
    explicit OwnedBstr(std::u16string_view text)
        : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~OwnedBstr() { SysFreeString(value_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    BSTR Get() const { return value_; }
    // For an out parameter: frees what is held first.
    BSTR* Receive() {
        SysFreeString(std::exchange(value_, nullptr));
        return &value_;
    }

    // For an in/out parameter: the callee may free the text and store another.
    BSTR* InOut() { return &value_; }

private:
    BSTR value_ = nullptr;
};

// The text of a BSTR; a null BSTR is the empty text.
inline std::u16string TextOf(BSTR text) {
    return std::u16string(text != nullptr ? text : u"", SysStringLen(text));
}
