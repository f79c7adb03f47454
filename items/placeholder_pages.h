// The pages and pictures an item shows in its place while its source cannot show a picture.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The page a capture-device item shows for the shared state of its source: "nosignal" (3),
// "devrestart" (4), none for a ready source (1) or one that wants no page (5), else "nocam".
const WCHAR* DevicePlaceholderPage(BYTE sharedState);

// Whether `path` names a file from the root of a drive or of the file system rather than
// relative to some folder.
bool IsRootedPath(const CString& path);

// `path` as it is when rooted, else joined to `folder` with a backslash.
CString JoinToFolder(const CString& folder, const CString& path);
