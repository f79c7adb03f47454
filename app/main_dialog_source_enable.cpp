// Switching the preloaded sources' engine graphs on and off by sharing id: camera sharing names
// the ones it serves, and teardown switches all of them off before the model goes.
#include "app/main_dialog.h"

INT CHaldorDlg::EnableSourcesByName(const std::set<CString>& enabledSharingIds) {
    CAutoLock lock(&m_sourcesLock);
    for (auto& [sharingId, entry] : m_preloadedSources) {
        if (IJXMediaGraph* graph = entry.EffectiveGraph()) {
            graph->SetInt(u"enable", enabledSharingIds.contains(sharingId) ? 1 : 0);
        }
    }
    return 0;
}
