// The version of a plug-in library, read from its file: nothing of it runs and no signature is
// needed, so pages may ask for the version of a library they may not load.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// `library` resolved as a library list names it (plugin_path.h). TRUE with the version text;
// FALSE with "load error %u" and the reason (126 when no file or no version is there).
BOOL GetScriptPluginVersion(const CString& library, const CString& pluginFolder, CString* text);
