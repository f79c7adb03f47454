// Ids of the engine objects that items and unshared sources make.
#pragma once

#include "platform/text/cstring.h"

// "obj-{GUID}-N": a new braced GUID (the empty text when it cannot be formatted) and the
// process's next unique number, so no two engine objects of one run share an id.
CString NewEngineObjectId();
