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

struct EnableSwitch {
    std::u16string_view key;
    SwitchRead read;
    SwitchWrite write;
    void (*after)(CHaldorDlg& dialog);  // null: nothing more
};

constexpr EnableSwitch kSwitches[] = {
    {u"enableout", ReadField<&CSettings::m_deviceOutput>, WriteBoolean<&CSettings::m_deviceOutput>,
     ApplyVirtualCameraOutput},
    {u"enableoutaudio", ReadField<&CSettings::m_deviceOutputAudio>,
     WriteBoolean<&CSettings::m_deviceOutputAudio>, ApplyVirtualCameraAudio},
    {u"enableoutaudiodriver", ReadField<&CSettings::m_deviceOutputAudioDriver>,
     WriteBoolean<&CSettings::m_deviceOutputAudioDriver>, ApplyAudioDriverOutput},
    {u"enableoutwatermark", ReadField<&CSettings::m_deviceOutputWatermark>,
     WriteBoolean<&CSettings::m_deviceOutputWatermark>, ApplyOutputWatermark},
    {u"enablegs", ReadField<&CSettings::m_gameSources>, WriteBoolean<&CSettings::m_gameSources>,
     nullptr},
    {u"enablegsself", ReadField<&CSettings::m_gameSourceSelf>,
     WriteBoolean<&CSettings::m_gameSourceSelf>, nullptr},
    {u"enablehtml", ReadField<&CSettings::m_htmlInterface>,
     WriteBoolean<&CSettings::m_htmlInterface>, nullptr},
    {u"enableemptyscenehint", ReadField<&CSettings::m_emptySceneHint>,
     WriteNumber<&CSettings::m_emptySceneHint>, ApplyEmptySceneHint},
    {u"enablecrypt", ReadCipherSwitch, WriteCipherSwitch, nullptr},
    {u"enableevr", ReadOptionBit<kOptionEvr>, WriteOptionBit<kOptionEvr>, nullptr},
    {u"enableevrhwcap", ReadOptionBit<kOptionEvrHardwareCapture>,
     WriteOptionBit<kOptionEvrHardwareCapture>, nullptr},
    {u"enabledx11r", ReadOptionBit<kOptionDx11Render>, WriteOptionBit<kOptionDx11Render>, nullptr},
    {u"enabledx11rs", ReadOptionBit<kOptionDx11Sources>, WriteOptionBit<kOptionDx11Sources>,
     nullptr},
    {u"enablecopyf", ReadOptionBit<kOptionCopyFramesOff>,
     WriteOptionBit<kOptionCopyFramesOff, true>, nullptr},
    {u"enablew8scmipmaps", ReadOptionBit<kOptionScreenCaptureMipMaps>,
     WriteOptionBit<kOptionScreenCaptureMipMaps>, nullptr},
    {u"enablemf", ReadOptionBit<kOptionMediaFoundation>, WriteOptionBit<kOptionMediaFoundation>,
     nullptr},
    {u"enableme", ReadOptionBit<kOptionMediaEngine>, WriteOptionBit<kOptionMediaEngine>, nullptr},
    {u"enablehtmlprop", ReadOptionBit<kOptionHtmlProperties>, WriteOptionBit<kOptionHtmlProperties>,
     nullptr},
    {u"enablehtmlpanel", ReadOptionBit<kOptionHtmlPanel>, WriteOptionBit<kOptionHtmlPanel>,
     nullptr},
};

}  // namespace

HRESULT DispatchEnableSwitchKeys(CHaldorDlg& dialog, PropertyCall& call) {
    for (const EnableSwitch& entry : kSwitches) {
        if (call.key.str() != entry.key) {
            continue;
        }
        if (call.level < kTrustFull) {
            return E_ACCESSDENIED;
        }
        if (call.read) {
            call.value.Format(u"%d", entry.read(dialog));
            return S_OK;
        }
        entry.write(dialog, ParseLong(call.value.str(), 10));
        if (entry.after != nullptr) {
            entry.after(dialog);
        }
        return S_OK;
    }
    return E_NOTIMPL;
}
