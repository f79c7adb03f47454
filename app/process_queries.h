// What the program asks of other processes: whether one still runs, when it started, the image
// it runs, and whether any process runs an image of a given file name.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The ids of every running process, in the system's order.
std::vector<DWORD> AllProcessIds();

// Whether the process could be opened (`alive` then tells whether it has not ended yet).
bool IsProcessAlive(DWORD processId, bool& alive);

// The process's creation time; false when it cannot be opened or does not tell. The full
// query right is asked first, then the limited one that more processes grant.
bool GetProcessStartTime(DWORD processId, FILETIME& creationTime);

// The device-form path of the image the process runs ("\Device\HarddiskVolume1\...\app.exe");
// false, with `path` empty, when it cannot be opened or does not tell. Opened as above.
bool GetProcessImagePath(DWORD processId, CString& path);

// Whether a process runs an image whose file name is `imageName` ("app.exe" or "\app.exe"),
// compared without letter case: the path must end with a separator and that name, so that
// "myapp.exe" is not "app.exe". False for a null or empty name.
bool IsProcessRunningByImageName(const WCHAR* imageName);
