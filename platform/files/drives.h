// Drive letters and the devices behind them.
//
// This system has no drive letters, so a table stands in for the platform's: by default the one
// volume "C:", whose device is "\Device\HarddiskVolume1" and which stands for the file-system
// root "/". Tests replace the table through drives_testing.h.
#pragma once

#include "platform/base/types.h"

// A bit per drive in the table: bit 0 is A:, bit 25 is Z:.
DWORD GetLogicalDrives();

// Writes the device targets of `deviceName` (a drive letter in either case and a colon, such as
// "C:") into `targetPath` as a list of NUL-terminated texts followed by one more NUL, and returns
// the characters stored, both kinds of NUL included. On failure it returns 0 and sets the last
// error: ERROR_INVALID_PARAMETER for a null name or buffer (listing every device name is not
// offered), ERROR_FILE_NOT_FOUND for a name that is not a drive of the table,
// ERROR_INSUFFICIENT_BUFFER when the list needs more than `max` characters.
DWORD QueryDosDeviceW(const WCHAR* deviceName, WCHAR* targetPath, DWORD max);
