#include "app/app_config.h"

#include <string>
#include <vector>

#include "app/text_file_read.h"
#include "common/settings/reg_parser.h"
#include "common/util/debug_log.h"
#include "common/util/environment_text.h"
#include "platform/environment/environment_variables.h"

namespace {

// Keys with this prefix also set the environment variable named by the rest of the key.
constexpr std::u16string_view kEnvironmentKeyPrefix = u"environment_";

// The text with its set %VARIABLES% replaced; unchanged when the expansion fails (a result
// beyond the platform's limit).
CString ExpandEnvironment(const CString& text) {
    CString expanded;
    return ExpandEnvironmentText(text, expanded) ? expanded : text;
}

// The XML of the element at configuration/appSettings/`name`; empty when missing.
CString SettingsElementXml(const CXMLSerializeNode& configuration, const WCHAR* name) {
    return configuration.GetChild(u"appSettings", NODE_ELEMENT, false)
        .GetChild(name, NODE_ELEMENT, false)
        .GetXml();
}

}  // namespace

bool CHaldorAppXML::CHaldorAppXML_param::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"key", NODE_ATTRIBUTE, key, CString());
    node.ExchangeField(u"value", NODE_ATTRIBUTE, value, CString());
    if (node.loading) {
        node.ExchangeField(u"file", NODE_ATTRIBUTE, file, CString());
        node.ExchangeField(u"regkey", NODE_ATTRIBUTE, regkey, CString());
        node.ExchangeField(u"regval", NODE_ATTRIBUTE, regval, CString());
    }
    return true;
}

HRESULT CHaldorAppXML::CHaldorAppXML_param::Resolve(const CString& baseFolder) {
    HRESULT result = S_OK;
    if (!file.IsEmpty()) {
        result = ReadTextFile(baseFolder, value, ExpandEnvironment(file));
    } else if (!regkey.IsEmpty()) {
        const CString keyPath = ExpandEnvironment(regkey);
        const CString valueName = ExpandEnvironment(regval);
        CJXRegParser store;
        result = store.Open(nullptr, keyPath, KEY_READ);
        if (SUCCEEDED(result)) {
            result = store.ReadString(valueName, value, u"");
        }
    }
    file.Empty();
    regkey.Empty();
    regval.Empty();
    value = ExpandEnvironment(value);
    const std::u16string_view keyText = key.str();
    if (keyText.starts_with(kEnvironmentKeyPrefix)) {
        // The name is what follows the first '_'; SetEnvironmentVariableW refuses an empty one.
        const CString name(keyText.substr(keyText.find(u'_') + 1));
        SetEnvironmentVariableW(name, value);
    }
    return result;
}

bool CHaldorAppXML::ExchangeXml(CXMLSerializeNode& node) {
    CXMLSerializeNode settings = node.GetChild(u"appSettings", NODE_ELEMENT, true);
    std::vector<CHaldorAppXML_param> parameters;
    if (!node.loading) {
        parameters.reserve(m_parameters.size());
        for (const auto& entry : m_parameters) {
            parameters.push_back(entry.second);
        }
    }
    const bool parametersExchanged = settings.ExchangeList(u"param", parameters);
    const bool propertiesExchanged = settings.ExchangeList(u"prop", m_properties);
    if (node.loading) {
        // In document order, so that an "environment_" parameter already applies to the
        // parameters after it and to every property.
        for (CHaldorAppXML_param& parameter : parameters) {
            parameter.Resolve(m_baseFolder);
        }
        for (CHaldorAppXML_param& property : m_properties) {
            property.Resolve(m_baseFolder);
        }
        for (CHaldorAppXML_param& parameter : parameters) {
            const CString key = parameter.key;
            m_parameters.insert_or_assign(key, std::move(parameter));
        }
    }
    return parametersExchanged && propertiesExchanged;
}

AppConfigTexts CHaldorAppXML::Load(const CString& baseFolder, const CString& source, bool isFile) {
    CAutoLock lock(this);
    AppConfigTexts texts;
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(source, isFile)) {
        if (isFile) {
            WriteDebugLogF(
                u"Application configuration \"%s\" cannot be read or parsed; every "
                u"parameter keeps its default",
                source.GetString());
        } else {
            WriteDebugLogF(
                u"Application configuration text does not parse; every parameter "
                u"keeps its default");
        }
        return texts;
    }
    m_baseFolder = baseFolder;
    CXMLSerializeNode configuration = document.GetChild(u"configuration", NODE_ELEMENT, false);
    if (configuration.node && ExchangeXml(configuration)) {
        texts.configuration = document.GetDocumentXml();
    }
    texts.uiColors = SettingsElementXml(configuration, u"uicolors");
    texts.browserParameters = SettingsElementXml(configuration, u"browser_parameters");
    return texts;
}

int CHaldorAppXML::Lookup(const WCHAR* key, CString& value, const WCHAR* defaultValue) {
    CAutoLock lock(this);
    const auto found = key != nullptr ? m_parameters.find(CString(key)) : m_parameters.end();
    if (found == m_parameters.end()) {
        value = CString(defaultValue);
        return 0;
    }
    value = found->second.value;
    return 1;
}

std::list<CHaldorAppXML::CHaldorAppXML_param> CHaldorAppXML::GetProperties() {
    CAutoLock lock(this);
    return m_properties;
}
