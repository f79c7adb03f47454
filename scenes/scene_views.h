// The preview windows of the views that show a scene, for the scene changes that each of them
// must follow (selection, sources list).
#pragma once

#include <functional>

class CHaldorDlg;
class CVideoDlg;
class CVideoPlaceConfig;

// Calls `visit` with the preview window of every active view of `owner` that shows `scene`,
// itself or as the nested scene of one of its group items. Nothing without an owner.
void ForEachWindowShowing(CHaldorDlg* owner, const CVideoPlaceConfig& scene,
                          const std::function<void(CVideoDlg&)>& visit);
