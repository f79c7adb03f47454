#include "sources/source_event_ids.h"

#include "sources/video_source.h"

ComPtr<CVideoSource> FindSourceByEventId(SourceEventId id) {
    return LiveObjectIds<CVideoSource>::Find(id);
}
