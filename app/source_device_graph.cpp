#include "app/source_device_graph.h"

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "records/object_id.h"
#include "sources/video_source.h"

ComPtr<IJXMediaGraph> SourceDeviceGraph(CHaldorDlg* mainDialog, CVideoSource& source) {
    if (source.graphObject) {
        return source.graphObject;
    }
    if (mainDialog == nullptr || ClassifyDeviceSource(source) != kCaptureDeviceSharingKind) {
        return nullptr;
    }
    CAutoLock hold(&mainDialog->m_sourcesLock);
    const auto found = mainDialog->m_preloadedSources.find(source.BuildObjectId());
    return found != mainDialog->m_preloadedSources.end()
               ? ComPtr<IJXMediaGraph>(found->second.EffectiveGraph())
               : nullptr;
}
