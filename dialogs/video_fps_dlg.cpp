#include "dialogs/video_fps_dlg.h"

#include <algorithm>

#include "dialogs/native_dialog_templates.h"
#include "platform/text/number_parse.h"

namespace {

constexpr double kUnitsPerSecond = 1e7;
constexpr INT64 kLongestDuration = 10000000;  // 1 frame a second
constexpr INT64 kShortestDuration = 100000;   // 100 frames a second
constexpr double kDefaultRate = 25.0;

}  // namespace

CVideoFpsDlg::CVideoFpsDlg(CWnd* parent) : CSkinnedPromptDlg(kVideoFpsDialogTemplate, parent) {}

INT64 CVideoFpsDlg::NormalisedDuration(INT64 duration) {
    if (duration < 1) {
        return kDefaultFrameDuration;
    }
    return std::clamp(duration, kShortestDuration, kLongestDuration);
}

CString CVideoFpsDlg::RateText(INT64 duration) {
    const float rate = static_cast<float>(kUnitsPerSecond / static_cast<double>(duration));
    CString text;
    text.Format(u"%.02f", static_cast<double>(rate));
    text.TrimRight(u'0');
    text.TrimRight(u'.');
    return text;
}

INT64 CVideoFpsDlg::DurationOfRate(const CString& text) {
    double rate = ParseDouble(std::u16string_view(text.GetString()));
    if (!(rate > 0)) {
        rate = kDefaultRate;
    }
    const INT64 duration = static_cast<INT64>(kUnitsPerSecond / std::max(1.0, rate));
    return duration <= 0 ? kDefaultFrameDuration
                         : std::clamp(duration, kShortestDuration, kLongestDuration);
}

BOOL CVideoFpsDlg::OnInitDialog() {
    CSkinnedPromptDlg::OnInitDialog();
    m_frameDuration = NormalisedDuration(m_frameDuration);
    SetDlgItemText(native_dialog_ids::kFrameRate, RateText(m_frameDuration).GetString());
    return TRUE;
}

void CVideoFpsDlg::OnOK() {
    CString text;
    GetDlgItemText(native_dialog_ids::kFrameRate, text);
    m_frameDuration = DurationOfRate(text);
    CSkinnedPromptDlg::OnOK();
}
