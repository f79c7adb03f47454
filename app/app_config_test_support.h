// Application configurations made from a list of settings, as tests of what start-up takes from
// the configuration need them. Test code only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_config.h"

using ConfigParameters = std::vector<std::pair<std::u16string, std::u16string>>;

// One application setting as the configuration's "appSettings" element holds it.
inline std::u16string ConfigParameterXml(std::u16string_view key, std::u16string_view value) {
    std::u16string xml = u"<param key=\"";
    xml.append(key).append(u"\" value=\"").append(value).append(u"\"/>");
    return xml;
}

// Loads into `configuration` a configuration whose application settings are `parameters`, each
// an entry of key and value, in order.
inline void LoadConfigParameters(CHaldorAppXML& configuration, const ConfigParameters& parameters) {
    std::u16string xml = u"<configuration><appSettings>";
    for (const auto& [key, value] : parameters) {
        xml += ConfigParameterXml(key, value);
    }
    xml += u"</appSettings></configuration>";
    configuration.Load(CString(), CString(xml), false);
}
