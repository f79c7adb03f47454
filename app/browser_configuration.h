// The configuration start-up hands to the browser component: a "configuration" element whose
// attributes come from the application parameters, the component's version and what start-up
// chose (the display adapter, the logging flag).
#pragma once

#include <optional>

#include "app/app_config.h"
#include "platform/text/cstring.h"

struct BrowserConfigurationInputs {
    // The component's version text; none when the component did not give one.
    std::optional<CString> versionText;
    CString moduleFolder;  // relative cache folders are taken below it
    CString appConfigText;
    LONGLONG adapterLuid = 0;  // 0: no adapter chosen
    bool logging = false;
};

// Whether `versionText` reads as "Chrome/<a>.<b>.<c>.<d>" (four decimal numbers) with the build
// number <c> 2987 or lower. Such builds take a transparent-black background differently.
bool IsBrowserBuildBefore2988(const CString& versionText);

// The configuration document's text. Parameters read: "cefcmd", "cefbp", "cefcache_path",
// "cefd3d_mode", "cefua_modifier".
CString BuildBrowserConfiguration(const BrowserConfigurationInputs& inputs,
                                  CHaldorAppXML& configuration);
