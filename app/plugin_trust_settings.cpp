#include "app/plugin_trust_settings.h"

#include "app/app_config.h"
#include "app/app_config_keys.h"
#include "control/plugins/dll_grant_token.h"
#include "control/plugins/plugin_signers.h"

namespace {

using haldor::plugins::PluginSignerNames;

struct SignerNameParameter {
    const AppConfigKey& key;
    CString PluginSignerNames::*name;
};

const SignerNameParameter kSignerNameParameters[] = {
    {kKeyPluginSignerAuthority, &PluginSignerNames::authority},
    {kKeyPluginSignerAuthorityPrefix, &PluginSignerNames::authorityPrefix},
    {kKeyPluginSignerMaker, &PluginSignerNames::maker},
};

}  // namespace

HRESULT LoadPluginTrustSettings(CHaldorAppXML& configuration, CString& refusedKey) {
    CString value;
    if (configuration.Lookup(kKeyPluginGrantTag.key, value, kKeyPluginGrantTag.defaultValue) != 0) {
        if (const HRESULT hr = SetDllGrantTag(value.GetString()); FAILED(hr)) {
            refusedKey = kKeyPluginGrantTag.key;
            return hr;
        }
    }
    // One name at a time: the setting refuses a set of names, and the refusal must name the
    // parameter at fault.
    for (const SignerNameParameter& parameter : kSignerNameParameters) {
        if (configuration.Lookup(parameter.key.key, value, parameter.key.defaultValue) == 0) {
            continue;
        }
        PluginSignerNames names = haldor::plugins::GetPluginSignerNames();
        names.*parameter.name = value;
        if (const HRESULT hr = haldor::plugins::SetPluginSignerNames(names); FAILED(hr)) {
            refusedKey = parameter.key.key;
            return hr;
        }
    }
    return S_OK;
}
