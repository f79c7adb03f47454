// Application configurations made from a list of settings, as tests of what start-up takes from
// the configuration need them. Test code only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/app_config.h"

using ConfigParameters = std::vector<std::pair<std::u16string, std::u16string>>;

// Loads into `configuration` a configuration whose application settings are `parameters`, each
// an entry of key and value, in order.
inline void LoadConfigParameters(CHaldorAppXML& configuration, const ConfigParameters& parameters) {
    std::u16string xml = u"<configuration><appSettings>";
    for (const auto& [key, value] : parameters) {
        xml += u"<param key=\"" + key + u"\" value=\"" + value + u"\"/>";
    }
    xml += u"</appSettings></configuration>";
    configuration.Load(CString(), CString(xml), false);
}
