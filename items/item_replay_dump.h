// The replay dump: an item that shows a replay output asks that output to write its buffer into
// a new temporary file of the owner's stream replay folder.
#pragma once

#include "platform/base/hresult.h"

class CVideoItem;

// Hands the owner's outputs a "StreamDump" command for the channel the item's source names, with
// the file "<streamreplayfolder>\replay_{GUID}.tmp", then raises "ReplayDump" with the command
// text and the file. The first failing step's result, with no event; E_UNEXPECTED without owner
// or source.
HRESULT ReplayDumpToFile(CVideoItem& item);
