#include "devices/camera_control_texts.h"

#include "app/graph_part_lookup.h"
#include "devices/camera_control_thread.h"

void ApplyCameraControlTexts(IJXMediaGraph& graph, const CVideoPlaceGlobalCam& camera) {
    if (const ComPtr<IAMCameraControl> control =
            FindGraphPart<IAMCameraControl>(graph, u"Live:VideoSource")) {
        ApplyCameraControls(control.Get(), camera.camctrl.GetString());
    }
    if (const ComPtr<IAMVideoProcAmp> control =
            FindGraphPart<IAMVideoProcAmp>(graph, u"Live:VideoSource")) {
        ApplyVideoProcAmpControls(control.Get(), camera.vprocamp.GetString());
    }
}
