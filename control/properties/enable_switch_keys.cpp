// The "enable..." switches: outputs of the virtual camera, game sources, the HTML features, the
// empty-scene hint, the cipher, and the renderer and capture choices the command line also sets
// in the option word. Every one needs full trust both ways.
#include <string_view>

#include "app/main_dialog.h"
#include "control/properties/key_groups.h"
#include "platform/text/number_parse.h"

namespace {

using SwitchRead = LONG (*)(const CHaldorDlg& dialog);
using SwitchWrite = void (*)(CHaldorDlg& dialog, LONG value);

// A settings field that stores 1 for any non-zero value.
template <auto field>
LONG ReadField(const CHaldorDlg& dialog) {
    return static_cast<LONG>(dialog.m_settings.*field);
}
template <auto field>
void WriteBoolean(CHaldorDlg& dialog, LONG value) {
    dialog.m_settings.*field = value != 0 ? 1 : 0;
}
// A settings field that stores the number itself.
template <auto field>
void WriteNumber(CHaldorDlg& dialog, LONG value) {
    dialog.m_settings.*field = value;
}

LONG ReadCipherSwitch(const CHaldorDlg& dialog) {
    return static_cast<LONG>(dialog.m_settings.m_encryption.load());
}
void WriteCipherSwitch(CHaldorDlg& dialog, LONG value) {
    dialog.m_settings.m_encryption.store(static_cast<DWORD>(value));
}

// An option-word bit; `inverted` bits are set by writing 0 ("enablecopyf" turns the copy path
// on, and the bit records that it is off). Reads give the bit as it is.
template <DWORD bit>
LONG ReadOptionBit(const CHaldorDlg& dialog) {
    return (dialog.m_optionWord & bit) != 0 ? 1 : 0;
}
template <DWORD bit, bool inverted = false>
void WriteOptionBit(CHaldorDlg& dialog, LONG value) {
    if ((value != 0) != inverted) {
        dialog.m_optionWord |= bit;
    } else {
        dialog.m_optionWord &= ~bit;
    }
    dialog.SyncFeatureFlags();
}

void ApplyVirtualCameraOutput(CHaldorDlg& dialog) {
    dialog.SetVirtualCameraConnected();
    dialog.SaveSettings();
}
void ApplyVirtualCameraAudio(CHaldorDlg& dialog) {
    dialog.UpdateVirtualCameraMute();
    dialog.SaveSettings();
}
void ApplyAudioDriverOutput(CHaldorDlg& dialog) {
    if (dialog.m_hWnd != nullptr) {
        dialog.BuildVirtualMicrophoneGraph();
    }
}
void ApplyOutputWatermark(CHaldorDlg& dialog) {
    dialog.UpdateWatermarkOnActiveViews();
}
void ApplyEmptySceneHint(CHaldorDlg& dialog) {
    dialog.UpdateEmptySceneHintOnActiveViews();
    dialog.SaveSettings();
}

void NothingMore(CHaldorDlg&) {}

// A switch read as its number and written as a decimal; `after` applies a write.
template <SwitchRead read, SwitchWrite write, void (*after)(CHaldorDlg&) = NothingMore>
HRESULT SwitchKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", read(dialog));
        return S_OK;
    }
    write(dialog, ParseLong(call.value.str(), 10));
    after(dialog);
    return S_OK;
}

constexpr KeyRow kSwitchRows[] = {
    {u"enableout", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadField<&CSettings::m_deviceOutput>, WriteBoolean<&CSettings::m_deviceOutput>,
               ApplyVirtualCameraOutput>,
     u"1: the virtual camera output is on"},
    {u"enableoutaudio", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadField<&CSettings::m_deviceOutputAudio>,
               WriteBoolean<&CSettings::m_deviceOutputAudio>, ApplyVirtualCameraAudio>,
     u"1: the virtual camera carries sound"},
    {u"enableoutaudiodriver", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadField<&CSettings::m_deviceOutputAudioDriver>,
               WriteBoolean<&CSettings::m_deviceOutputAudioDriver>, ApplyAudioDriverOutput>,
     u"1: the virtual microphone carries the program's sound"},
    {u"enableoutwatermark", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadField<&CSettings::m_deviceOutputWatermark>,
               WriteBoolean<&CSettings::m_deviceOutputWatermark>, ApplyOutputWatermark>,
     u"1: the pictures the program hands out (grabs, outputs, virtual cameras) show the "
     u"watermark; 0: none does"},
    {u"enablegs", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadField<&CSettings::m_gameSources>, WriteBoolean<&CSettings::m_gameSources>>,
     u"1: game sources are on"},
    {u"enablegsself", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadField<&CSettings::m_gameSourceSelf>, WriteBoolean<&CSettings::m_gameSourceSelf>>,
     u"1: game sources may capture the studio itself"},
    {u"enablehtml", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadField<&CSettings::m_htmlInterface>, WriteBoolean<&CSettings::m_htmlInterface>>,
     u"1: HTML sources are on"},
    {u"enableemptyscenehint", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadField<&CSettings::m_emptySceneHint>, WriteNumber<&CSettings::m_emptySceneHint>,
               ApplyEmptySceneHint>,
     u"1: an empty scene shows how to add sources"},
    {u"enablecrypt", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadCipherSwitch, WriteCipherSwitch>, u"the settings cipher switch"},
    {u"enableevr", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionEvr>, WriteOptionBit<kOptionEvr>>,
     u"1: the enhanced video renderer is used"},
    {u"enableevrhwcap", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionEvrHardwareCapture>, WriteOptionBit<kOptionEvrHardwareCapture>>,
     u"1: the enhanced renderer captures in hardware"},
    {u"enabledx11r", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionDx11Render>, WriteOptionBit<kOptionDx11Render>>,
     u"1: the newer render path composes"},
    {u"enabledx11rs", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionDx11Sources>, WriteOptionBit<kOptionDx11Sources>>,
     u"1: sources use the newer render path"},
    {u"enablecopyf", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionCopyFramesOff>, WriteOptionBit<kOptionCopyFramesOff, true>>,
     u"0: frames are not copied between engines"},
    {u"enablew8scmipmaps", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionScreenCaptureMipMaps>,
               WriteOptionBit<kOptionScreenCaptureMipMaps>>,
     u"1: screen captures get mip-maps"},
    {u"enablemf", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionMediaFoundation>, WriteOptionBit<kOptionMediaFoundation>>,
     u"1: media files play through the newer media path"},
    {u"enableme", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionMediaEngine>, WriteOptionBit<kOptionMediaEngine>>,
     u"1: media files play through the media engine"},
    {u"enablehtmlprop", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionHtmlProperties>, WriteOptionBit<kOptionHtmlProperties>>,
     u"1: source properties are HTML pages"},
    {u"enablehtmlpanel", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SwitchKey<ReadOptionBit<kOptionHtmlPanel>, WriteOptionBit<kOptionHtmlPanel>>,
     u"1: each view gets an HTML bottom panel"},
};

}  // namespace

std::span<const KeyRow> EnableSwitchKeyRows() {
    return kSwitchRows;
}

// The group owns every "enable" key, so a caller below full trust is refused before the key is
// looked at.
HRESULT DispatchEnableSwitchKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    return DispatchKeyTable(kSwitchRows, dialog, call);
}
