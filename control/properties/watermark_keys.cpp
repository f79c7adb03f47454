// Group 10: the watermark picture list and its parameters. Both keys need full trust in both
// directions. The views' windows load and draw the watermark; a list one of them refuses is not
// kept.
#include <array>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_split.h"
#include "control/properties/key_groups.h"
#include "platform/text/number_parse.h"

namespace {

HRESULT WatermarkParams(CSettings& settings, PropertyCall& call) {
    std::array<float, 4>& params = settings.m_watermarkParams;
    if (call.read) {
        call.value.Format(u"%f,%f,%f,%f", params[0], params[1], params[2], params[3]);
        return S_OK;
    }
    std::vector<CString> pieces;
    SplitStringToVector(pieces, call.value, u',');
    // A single number cannot say which parameter it is for, so it changes nothing.
    if (pieces.size() >= 2) {
        for (std::size_t i = 0; i < params.size() && i < pieces.size(); ++i) {
            params[i] = ParseFloat(pieces[i].str());
        }
    }
    return S_OK;
}

HRESULT WatermarkPictureKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value = dialog.m_settings.m_watermarkPicture;
        return S_OK;
    }
    const HRESULT hr = dialog.SetWatermarkOnActiveViews(call.value.GetString());
    dialog.m_settings.m_watermarkPicture = SUCCEEDED(hr) ? call.value : CString();
    dialog.UpdateWatermarkOnActiveViews();
    return hr;
}

HRESULT WatermarkParamsKey(CHaldorDlg& dialog, PropertyCall& call) {
    const HRESULT hr = WatermarkParams(dialog.m_settings, call);
    if (!call.read) {
        dialog.UpdateWatermarkOnActiveViews();
    }
    return hr;
}

constexpr KeyRow kWatermarkRows[] = {
    {u"watermark", KeyMatch::kWhole, kTrustFull, kTrustFull, WatermarkPictureKey,
     u"your own watermark pictures in place of the built-in one: FILE,HASH[,FILE,HASH...], HASH "
     u"the file's 32-bit FNV-1 hash in decimal; empty for the built-in one"},
    {u"watermarkparams", KeyMatch::kWhole, kTrustFull, kTrustFull, WatermarkParamsKey,
     u"where your own watermark pictures go: across,down,share,margin (alignments 0 to 1, the "
     u"largest share of the picture, the margin's share of each side)"},
};

}  // namespace

std::span<const KeyRow> WatermarkKeyRows() {
    return kWatermarkRows;
}

HRESULT DispatchWatermarkKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kWatermarkRows, dialog, call);
}
