// The executable's own path and the names derived from it. Paths here may use either separator;
// the folder and file name are cut at the last of them.
#pragma once

#include "platform/text/cstring.h"

// The full path of the running executable; empty when the system cannot tell.
CString GetModuleFileNameString();

// The module path cut after its last separator (which stays) followed by `name`; empty when the
// path has no separator; the path unchanged when it is empty or `name` is null.
CString GetModuleRelativePath(const CString& modulePath, const WCHAR* name);

struct ModulePathParts {
    CString folder;    // up to, not including, the last separator; the whole path without one
    CString fileName;  // after the last separator; the whole path without one
};
ModulePathParts SplitModulePath(const CString& modulePath);

// Whether `path` names a file from the root (a leading separator or a drive letter) rather than
// one below some folder.
bool IsAbsolutePath(const CString& path);

// `path` itself when absolute; otherwise `path` below `folder`, joined with a backslash (the
// program's own separator; the file layer takes either).
CString PathBelowFolder(const CString& folder, const CString& path);
