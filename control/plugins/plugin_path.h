// Where a plug-in library named in a library list lies.
#pragma once

#include "platform/text/cstring.h"

// A relative `path` (one that does not begin with '/', haldor::files::IsRelativePath) is taken
// below `folder` and shortened ("." and ".." worked out from the text); an absolute path, or any
// path when `folder` is empty, is used as it is.
CString ResolvePluginPath(const CString& path, const CString& folder);
