// The program version as the "version" key answers it.
#pragma once

#include "platform/text/cstring.h"

// The file version's text with every ',' turned into '.' and every blank removed:
// "2, 5, 1, 7" gives "2.5.1.7".
CString VersionKeyText(const CString& fileVersion);
