#include "outputs/output_viewers.h"

#include <set>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

std::vector<ComPtr<CVideoSource>> FindOutputViewers(const CHaldorDlg& dialog,
                                                    const CString& channelName) {
    std::set<CVideoSource*> seen;
    std::vector<ComPtr<CVideoSource>> viewers;
    dialog.presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            CVideoSource* source = item->source.Get();
            if (source != nullptr && source->type == SOURCE_KIND_OUTPUT_VIEWER &&
                source->item == channelName && seen.insert(source).second) {
                viewers.emplace_back(source);
            }
        }
    });
    return viewers;
}

void CHaldorDlg::RestartReplaySources(const CString& channelName) {
    CAutoLock outputsLock(&m_outputsLock);
    const auto output = m_outputs.find(channelName);
    m_outputViewers.Publish(channelName, output != m_outputs.end() ? &output->second : nullptr);
    for (const ComPtr<CVideoSource>& viewer : FindOutputViewers(*this, channelName)) {
        viewer->Reload();
        RefreshScenesOfItems(viewer.Get());
    }
}
