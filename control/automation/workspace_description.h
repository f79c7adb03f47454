// The one-line description of a copy of a picture, as automation clients and pages write it:
// "target,width,height[,sceneftime[,compression]]" optionally followed by '&' and options
// "key:value" separated by '&'. Reading it is linear in its length, whatever a caller writes.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

namespace haldor::automation {

struct WorkspaceDescription {
    // The head (before the first '&') split at every ','.
    std::vector<CString> head;
    // Each option split at its first ':'; a later option with the same key replaces an earlier
    // one. Keys are compared exactly.
    std::unordered_map<std::u16string, CString> options;

    bool Has(const char16_t* key) const { return options.contains(key); }
    // The option's value read as a leading decimal number; 0 when absent.
    LONG Number(const char16_t* key) const;
    ULONG UnsignedNumber(const char16_t* key) const;
};

WorkspaceDescription ParseWorkspaceDescription(const CString& description);

// A "d3dhandle" value: one or two numbers separated by ',', each trimmed of blanks, read signed
// when it starts with '-' and unsigned otherwise, with C base prefixes ("0x", "0"). The handle is
// the second number shifted up by 32 bits, or-ed with the first number's low 32 bits.
INT64 ParseSharedTextureHandle(const CString& value);

}  // namespace haldor::automation
