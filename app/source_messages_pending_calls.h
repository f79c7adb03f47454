// What the messages of sources and engines ask of the Flash source's scripting, which is still
// to come. It does the least the messages need today, so that every handler keeps its one call
// and only this file changes as that scripting lands.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;

// Calls a function of the source's Flash movie; the answer is not wanted.
void CallFlashFunction(CVideoSource& source, const CString& request);
