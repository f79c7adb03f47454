// Which reference clock paces a source's graph. Candidates are taken in order and a later one
// that exists replaces an earlier one: the graph's audio renderer for a device known to offer
// it, the render thread's clock for a device known to want it, the graph's clock-sync effect,
// and last the graph's own clocked video renderer. Missing objects are skipped.
#pragma once

#include "common/globals/known_filter_table.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

// The clock for the graph of the device `deviceText` names (any letter case); none when no
// candidate exists, and the graph keeps its own.
ComPtr<IReferenceClock> ChooseGraphClock(const KnownFilterTable& knownFilters,
                                         const CString& deviceText, IJXMediaGraph& graph,
                                         IReferenceClock* renderThreadClock);
