#include "app/source_graph_pending_calls.h"

#include <cstdint>
#include <utility>

#include "devices/live_graph_configuration.h"

HRESULT BuildGraphConfiguration(CHaldorDlg&, const CVideoSourcePlace& settings,
                                const CVideoPlaceGlobalCam&, const GraphEventTarget& target,
                                CString& configuration) {
    const bool audioDevice = (target.flags & kGraphFlagAudioDevice) != 0;
    CString window;
    window.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<std::intptr_t>(target.window)));
    CString message;
    message.Format(u"%u", target.message);
    CString sourceNumber;
    sourceNumber.Format(u"%I64u", static_cast<UINT64>(target.sourceNumber));
    return PatchConfiguration(
        u"<configure/>",
        {{u"source\\type", u"live"},
         {audioDevice ? u"source\\audiodev" : u"source\\videodev", settings.item},
         {u"params\\event\\window", window},
         {u"params\\event\\message", message},
         {u"params\\event\\instdata", sourceNumber}},
        configuration);
}

ComPtr<IUnknown> BuildSourcePreviewGraph(CHaldorDlg&, IJXMediaGraph&) {
    return nullptr;
}

void ApplyLiveSourceTweaks(IJXMediaGraph&, const CVideoSourcePlace&) {}

void ConfigureDeviceEffects(IJXMediaGraph&, IJXMediaGraph&, const CVideoSourcePlace&) {}
