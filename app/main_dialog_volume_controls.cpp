// The volume controls of a view's scene panel as a view's windows are made: all views show the
// same microphone and speakers, so a later view starts where view 0 stands.
#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "scenes/haldor_view.h"

namespace {

// The meter shows both channels of a level pair; a right click brings a slider back to the
// unchanged volume, which the mark shows.
constexpr int kMeterLevelMax = 128;
constexpr int kMeterChannels = 2;
constexpr int kUnchangedVolume = 100;

void SetUpSlider(CSliderVol& slider, DWORD range, int position) {
    slider.SetRange(0, static_cast<int>(range), FALSE);
    slider.SetLevelRange(0, kMeterLevelMax, kMeterChannels, FALSE);
    slider.m_resetOnRightClick = 1;
    slider.m_resetPos = kUnchangedVolume;
    slider.m_markEnabled = 1;
    slider.m_markPos = kUnchangedVolume;
    slider.SetPos(position);
}

// View 0's scene panel once its windows exist; none before.
const CPropsDlg* ProgramViewPanel(const std::vector<std::unique_ptr<CHaldorView>>& views) {
    if (views.empty() || views.front() == nullptr || views.front()->m_windowsCreated == 0) {
        return nullptr;
    }
    return views.front()->m_scenePanel.get();
}

}  // namespace

void CHaldorDlg::SetUpVolumeControls(CHaldorView& view) {
    CPropsDlg& panel = *view.m_scenePanel;
    SetUpSlider(panel.m_micVolume, m_settings.m_microphoneVolumeRange,
                static_cast<int>(m_settings.m_microphoneVolume));
    SetUpSlider(panel.m_speakerVolume, m_settings.m_speakersVolumeRange,
                static_cast<int>(m_settings.m_speakersVolume));
    panel.m_micButton.SetCheckState(m_settings.m_captureMicrophone != 0 ? 1 : 0, TRUE);
    panel.m_speakerButton.SetCheckState(m_settings.m_captureSpeakers != 0 ? 1 : 0, TRUE);

    const CPropsDlg* program = ProgramViewPanel(m_views);
    if (view.m_number == 0 || program == nullptr) {
        return;
    }
    panel.m_micVolume.SetPos(program->m_micVolume.GetPos());
    panel.m_speakerVolume.SetPos(program->m_speakerVolume.GetPos());
    panel.m_micButton.SetCheckState(program->m_micButton.GetCheckState(), TRUE);
    panel.m_speakerButton.SetCheckState(program->m_speakerButton.GetCheckState(), TRUE);
}
