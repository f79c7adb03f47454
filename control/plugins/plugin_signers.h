// Which signers the built-in plug-in context accepts. Every plug-in's signature is verified
// against the trust store first (platform/module/signed_libraries.h); the built-in context then
// also wants the maker's own certificate, issued by one of the maker's two code-signing
// authorities. The names are a process-wide setting the application may change from its
// configuration; until then they are the program's built-in names.
#pragma once

#include "platform/base/hresult.h"
#include "platform/crypto/signer_check.h"
#include "platform/text/cstring.h"

namespace haldor::plugins {

struct PluginSignerNames {
    // The issuer is this authority exactly, ...
    CString authority;
    // ... or begins with this text: the other authority's names differ only after it.
    CString authorityPrefix;
    // The subject, exactly.
    CString maker;
};

// E_INVALIDARG (the setting unchanged) when a name is empty: an empty prefix would let any
// issuer pass.
HRESULT SetPluginSignerNames(const PluginSignerNames& names);
PluginSignerNames GetPluginSignerNames();

// Whether a verified signer carries the names of the setting; names compare case-sensitively.
bool IsPluginMakerSigner(const haldor::crypto::LibrarySigner& signer);

}  // namespace haldor::plugins
