// What the messages of sources and engines ask of neighbours that are still to come: the
// source properties and Flash movies. Each does the least the
// messages need today, so that every handler keeps its one call and only this file changes as those
// neighbours land.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;

// The "itemlist" property of the source: the text that names its items.
CString SourceItemList(CVideoSource& source);
// Calls a function of the source's Flash movie; the answer is not wanted.
void CallFlashFunction(CVideoSource& source, const CString& request);
