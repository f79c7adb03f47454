// The ids that stand for sources in the notices of their engine objects and graphs.
//
// An engine object echoes the `event\wParam` of its description (a graph the instdata of its
// event settings) in every notice it posts to the main dialog, possibly after the source is
// gone: the notice may be queued while the source is released. So the value is never the
// source's address but the source's id among the live objects (common/util/live_object_ids.h),
// and the notice's handler asks FindSourceByEventId, which knows only live sources.
#pragma once

#include "common/util/live_object_ids.h"
#include "platform/com/com_ptr.h"

class CVideoSource;

using SourceEventId = LiveObjectId;

// The live source with that id, with a new reference; none for an id that never was (0
// included) or whose source is released, or is being destroyed right now on another thread.
ComPtr<CVideoSource> FindSourceByEventId(SourceEventId id);

// A source's entry among the live sources, held as the source's last member.
using SourceEventRegistration = LiveObjectIds<CVideoSource>::Registration;
