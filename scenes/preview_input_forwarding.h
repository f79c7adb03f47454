// Input for an item's live content (a web page, a window of the source, the item's own view):
// mouse and key messages that reach the preview go on to the content.
#pragma once

#include "platform/base/types.h"

class CVideoItem;

// Delivers one message to the item's content: the item's own input receiver, else the source's
// page, else the source's window (right-button messages count as delivered without being sent).
// 1 when delivered; 0 for none, an item without source or a source that takes no input.
INT ForwardInputToItem(CVideoItem* item, UINT message, WPARAM wParam, LPARAM lParam);
