#include "control/plugins/plugin_signers.h"

#include "platform/kernel/critical_section.h"

namespace haldor::plugins {
namespace {

struct SignerSetting {
    CCritSec lock;
    PluginSignerNames names{u"Zorvic Code Signing Authority 2026",
                            u"Zorvic Code Signing Authority G2", u"Zorvic Studio Software"};
};

SignerSetting& Setting() {
    static SignerSetting* setting = new SignerSetting;
    return *setting;
}

}  // namespace

HRESULT SetPluginSignerNames(const PluginSignerNames& names) {
    if (names.authority.IsEmpty() || names.authorityPrefix.IsEmpty() || names.maker.IsEmpty()) {
        return E_INVALIDARG;
    }
    SignerSetting& setting = Setting();
    CAutoLock lock(&setting.lock);
    setting.names = names;
    return S_OK;
}

PluginSignerNames GetPluginSignerNames() {
    SignerSetting& setting = Setting();
    CAutoLock lock(&setting.lock);
    return setting.names;
}

bool IsPluginMakerSigner(const haldor::crypto::LibrarySigner& signer) {
    const PluginSignerNames names = GetPluginSignerNames();
    const std::u16string_view issuer = signer.issuer;
    const bool trustedIssuer = issuer == names.authority.GetString() ||
                               issuer.starts_with(names.authorityPrefix.GetString());
    return trustedIssuer && signer.subject == names.maker.GetString();
}

}  // namespace haldor::plugins
