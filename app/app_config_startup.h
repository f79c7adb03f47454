// Where start-up finds the application configuration.
#pragma once

#include "app/app_config.h"

// The numbered data resource of the executable that may carry the configuration text.
constexpr WORD kAppConfigResourceId = 201;

// Loads the configuration into `appXml` with relative "file" names taken below the executable's
// folder. The text is that of the executable's data resource kAppConfigResourceId when it
// decodes (DecodeTextBytes) to text that is not empty; otherwise the file named by the
// executable's path with ".config" appended, beside the executable.
// `unusableFile` (may be null) tells whether the file was there but gave no configuration (not
// readable, not well-formed, or without "configuration"), which a missing file is not.
AppConfigTexts LoadAppConfigAtStartUp(CHaldorAppXML& appXml, bool* unusableFile = nullptr);
