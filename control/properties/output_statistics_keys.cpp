#include "control/properties/output_statistics_keys.h"

#include "app/main_dialog.h"
#include "control/properties/key_table.h"
#include "platform/dshow/capture_controls.h"

namespace {

constexpr PropertyKey kStreamDropsKey = u"streamdrops:";

HRESULT StreamDropsKey(CHaldorDlg& dialog, PropertyCall& call) {
    const CString name = call.keyAsWritten.Mid(static_cast<int>(kStreamDropsKey.size()));
    ComPtr<IUnknown> statistics;
    if (const HRESULT hr = dialog.GetOutputStatsObject(name.GetString(), statistics.GetAddressOf());
        FAILED(hr)) {
        return hr;
    }
    call.value.Empty();
    ComPtr<IAMDroppedFrames> frames;
    long dropped = 0;
    long written = 0;
    if (SUCCEEDED(statistics.As(&frames)) && SUCCEEDED(frames->GetNumDropped(&dropped)) &&
        SUCCEEDED(frames->GetNumNotDropped(&written))) {
        call.value.Format(u"%d,%d", static_cast<INT>(dropped), static_cast<INT>(written));
    }
    return S_OK;
}

constexpr KeyRow kOutputStatisticsRows[] = {
    {kStreamDropsKey, KeyMatch::kPrefix, kTrustBrowser, kNoDirection, StreamDropsKey,
     u"streamdrops:OUTPUT: pictures the running output dropped and wrote: dropped,written"},
};

}  // namespace

std::span<const KeyRow> OutputStatisticsKeyRows() {
    return kOutputStatisticsRows;
}

bool IsOutputStatisticsKey(std::u16string_view key) {
    return AnyRowTakesKey(kOutputStatisticsRows, key);
}

HRESULT DispatchOutputStatisticsKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kOutputStatisticsRows, dialog, call);
}
