#include "control/properties/render_option_keys.h"

#include "app/main_dialog.h"
#include "control/properties/field_key_handlers.h"
#include "control/properties/host_window_key.h"
#include "control/properties/key_table.h"
#include "control/properties/number_pair.h"
#include "control/properties/program_preview.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

// After a change of the mix preview: view 0 describes its objects again.
HRESULT UpdateProgramObjects(CHaldorDlg& dialog, HRESULT written) {
    if (SUCCEEDED(written)) {
        if (CVideoDlg* preview = ProgramPreviewWindow(dialog)) {
            preview->UpdateObjects();
        }
    }
    return written;
}

// After a change of anti-aliasing: every active view's workspace is made again, under the render
// lock.
void RebuildActiveWorkspaces(CHaldorDlg& dialog) {
    CAutoLock lock(&dialog.m_renderLock);
    for (INT index = 0; static_cast<std::size_t>(index) < dialog.m_views.size(); ++index) {
        if (CHaldorView* view = dialog.ActiveView(index); view != nullptr && view->m_videoDlg) {
            view->m_videoDlg->RebuildWorkspace();
        }
    }
}

HRESULT MixPreviewEnableKey(CHaldorDlg& dialog, PropertyCall& call) {
    DWORD& previewed = dialog.m_settings.m_mixPreviewEnable;
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(previewed));
        return S_OK;
    }
    const LONG view = ParseLong(call.value.str(), 10);
    previewed = view < 0 || static_cast<std::size_t>(view) >= dialog.m_views.size()
                    ? 0
                    : static_cast<DWORD>(view);
    return UpdateProgramObjects(dialog, S_OK);
}

HRESULT MixPreviewScaleKey(CHaldorDlg& dialog, PropertyCall& call) {
    return UpdateProgramObjects(
        dialog, FloatKey<&CHaldorDlg::m_settings, &CSettings::m_mixPreviewScale>(dialog, call));
}

HRESULT MixPreviewAlphaKey(CHaldorDlg& dialog, PropertyCall& call) {
    return UpdateProgramObjects(
        dialog, FloatKey<&CHaldorDlg::m_settings, &CSettings::m_mixPreviewAlpha>(dialog, call));
}

HRESULT MixPreviewBorderKey(CHaldorDlg& dialog, PropertyCall& call) {
    return UpdateProgramObjects(
        dialog, UnsignedKey<&CHaldorDlg::m_settings, &CSettings::m_mixPreviewBorder>(dialog, call));
}

HRESULT RandomNoiseKey(CHaldorDlg& dialog, PropertyCall& call) {
    CVideoDlg* preview = ProgramPreviewWindow(dialog);
    if (call.read) {
        call.value.Format(u"%d", preview != nullptr && preview->m_randomNoiseBackbuffer ? 1 : 0);
        return S_OK;
    }
    if (preview == nullptr) {
        return E_UNEXPECTED;
    }
    if (ParseLong(call.value.str(), 10) != 0) {
        preview->StartRandomNoise();
    } else {
        preview->StopRandomNoise();
    }
    return S_OK;
}

// Two numbers or more set both sample counts; fewer change nothing.
HRESULT MultisamplingKey(CHaldorDlg& dialog, PropertyCall& call) {
    std::array<DWORD, 2>& msaa = dialog.m_settings.m_msaa;
    if (call.read) {
        call.value = FormatNumberPair(msaa);
        return S_OK;
    }
    std::array<LONG, 2> numbers{};
    if (!ReadNumberPair(call.value, numbers)) {
        return S_OK;
    }
    for (std::size_t i = 0; i < msaa.size(); ++i) {
        msaa[i] = static_cast<DWORD>(numbers[i]);
    }
    RebuildActiveWorkspaces(dialog);
    return S_OK;
}

HRESULT MorphologicalAntiAliasingKey(CHaldorDlg& dialog, PropertyCall& call) {
    TextKey<&CHaldorDlg::m_settings, &CSettings::m_mlaa>(dialog, call);
    if (!call.read) {
        RebuildActiveWorkspaces(dialog);
    }
    return S_OK;
}

constexpr KeyRow kRenderOptionRows[] = {
    {u"swgfx", KeyMatch::kWhole, kTrustFull, kNoDirection,
     SignedKey<&CHaldorDlg::m_softwareGraphics>, u"1 when the render engine draws in software"},
    {u"mixpreview:enable", KeyMatch::kWhole, kTrustFull, kTrustFull, MixPreviewEnableKey,
     u"1: the mix preview is shown"},
    {u"mixpreview:scale", KeyMatch::kWhole, kTrustFull, kTrustFull, MixPreviewScaleKey,
     u"the mix preview's scale"},
    {u"mixpreview:alpha", KeyMatch::kWhole, kTrustFull, kTrustFull, MixPreviewAlphaKey,
     u"the mix preview's opacity"},
    {u"mixpreview:border", KeyMatch::kWhole, kTrustFull, kTrustFull, MixPreviewBorderKey,
     u"the mix preview's border"},
    {u"randomnoise", KeyMatch::kWhole, kTrustFull, kTrustFull, RandomNoiseKey,
     u"1: the output gets dithering noise"},
    {u"hosthwnd", KeyMatch::kWholeOrArgument, kTrustFull, kTrustFull, HostWindowKey,
     u"hosthwnd[:N]: the window view N is hosted in"},
    {u"srcmouseeventrate", KeyMatch::kWhole, kTrustFull, kTrustFull,
     FloatKey<&CHaldorDlg::m_settings, &CSettings::m_sourceMouseEventRate>,
     u"how often sources get pointer events, per second"},
    {u"remembercams", KeyMatch::kWhole, kTrustFull, kTrustFull,
     BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_rememberCameras>,
     u"1: cameras are remembered between starts"},
    {u"copypastetext", KeyMatch::kWhole, kTrustFull, kTrustFull,
     BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_copyPasteAsText>,
     u"1: items are copied as text"},
    {u"msaa", KeyMatch::kWhole, kTrustFull, kTrustFull, MultisamplingKey,
     u"the multisampling level"},
    {u"msaacaps", KeyMatch::kWhole, kTrustFull, kNoDirection,
     TextKey<&CHaldorDlg::m_msaaCapabilities>, u"the multisampling levels the adapter offers"},
    {u"mlaa", KeyMatch::kWhole, kTrustFull, kTrustFull, MorphologicalAntiAliasingKey,
     u"1: morphological anti-aliasing is on"},
    {u"snapenable", KeyMatch::kWhole, kTrustFull, kTrustFull,
     BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_snapping>,
     u"1: items snap to edges when moved"},
};

}  // namespace

std::span<const KeyRow> RenderOptionKeyRows() {
    return kRenderOptionRows;
}

bool IsRenderOptionKey(std::u16string_view key) {
    // The mix preview's keys all begin so; one it does not have is refused here.
    return key.starts_with(u"mixpreview:") || AnyRowTakesKey(kRenderOptionRows, key);
}

HRESULT DispatchRenderOptionKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kRenderOptionRows, dialog, call);
}
