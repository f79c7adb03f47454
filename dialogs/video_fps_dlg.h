// CVideoFpsDlg: asks for the output's frame rate, held as a frame duration of 100 ns units
// between 1 and 100 frames a second.
#pragma once

#include "dialogs/main_skinned_dlg.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoFpsDlg : public CSkinnedPromptDlg {
public:
    // 25 frames a second.
    static constexpr INT64 kDefaultFrameDuration = 400000;

    explicit CVideoFpsDlg(CWnd* parent = nullptr);

    // The duration held within 1 to 100 frames a second; one below 1 is the default.
    static INT64 NormalisedDuration(INT64 duration);
    // The rate of a duration as shown: two decimals without trailing zeros ("25", "29.97").
    static CString RateText(INT64 duration);
    // The duration of a typed rate: its leading decimal number, 25 when none or not above 0.
    static INT64 DurationOfRate(const CString& text);

    INT64 m_frameDuration = kDefaultFrameDuration;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
