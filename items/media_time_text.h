// The playback time an overlay page of a media file shows.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// "mm:ss / mm:ss" of a position and a length in 100-ns units; minutes are not cut at 60.
CString FormatMediaTimeText(LONGLONG position, LONGLONG length);
