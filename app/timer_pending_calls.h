// What the timer work asks of parts of the program that do not exist yet: the pages attached to
// items. Each does what the program holds today, so that each caller keeps its one call and only
// this file changes as those parts come.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoItem;

// Whether a page attached to the item takes its input; items carry no attached pages yet.
bool HasActiveAttachedPage(const CVideoItem& item);
