#include "app/timer_pending_calls.h"

#include "items/video_item.h"

bool HasActiveAttachedPage(const CVideoItem&) {
    return false;
}
