// Group 11: the settings game-source capture, the overlay windows and the chat interaction read.
// Every key needs full trust in both directions.
#include <array>

#include "app/main_dialog.h"
#include "control/properties/guid_text_convert.h"
#include "control/properties/key_groups.h"
#include "control/properties/number_pair.h"
#include "platform/text/number_parse.h"
#include "special/haldor_skype.h"

namespace {

constexpr DWORD kOverlayScreenshotBit = 0x4;

// The extra configuration is a list of top-level nodes ("Options=...{...},ExceptionList=...")
// that become the children of `tree`. A malformed text gives E_INVALIDARG; the nodes read
// before the fault stay.
HRESULT ParseExtraConfiguration(const CString& text, KvNode& tree) {
    tree = KvNode();
    int pos = 0;
    while (pos < text.GetLength()) {
        KvNode node;
        HRESULT hr = node.Parse(text, pos);
        if (FAILED(hr)) {
            return hr;
        }
        tree.children.push_back(std::move(node));
        while (pos < text.GetLength() &&
               (text[pos] == u' ' || text[pos] == u'\r' || text[pos] == u'\n')) {
            ++pos;
        }
        if (pos == text.GetLength()) {
            break;
        }
        if (text[pos] != u',') {
            return E_INVALIDARG;
        }
        ++pos;
        if (pos == text.GetLength()) {
            return E_INVALIDARG;  // a separator with no node after it
        }
    }
    return S_OK;
}

HRESULT TrackActiveMinSize(CHaldorDlg& dialog, PropertyCall& call) {
    std::array<DWORD, 2>& size = dialog.m_settings.m_gameTrackMinSize;
    if (call.read) {
        call.value = FormatNumberPair(size);
        return S_OK;
    }
    std::array<LONG, 2> numbers{};
    if (!ReadNumberPair(call.value, numbers)) {
        return E_INVALIDARG;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        size[i] = numbers[i] < 0 ? 0 : static_cast<DWORD>(numbers[i]);
    }
    return S_OK;
}

HRESULT InteractSkype(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(dialog.m_settings.m_interactSkype));
        return S_OK;
    }
    const bool on = ParseLong(call.value.str(), 10) != 0;
    dialog.m_settings.m_interactSkype = on ? 1 : 0;
    FollowChatInteraction(dialog, on);
    dialog.SaveSettings();
    return S_OK;
}

HRESULT GameSourceUniqueIdKey(CHaldorDlg& dialog, PropertyCall& call) {
    CSettings& settings = dialog.m_settings;
    if (call.read) {
        call.value = settings.GameSourceUniqueId();
        return S_OK;
    }
    // A value that is no GUID is refused and the id kept: clearing it would answer a failed
    // write as a success.
    CString id;
    HRESULT hr = GuidTextConvert(call.value, id);
    if (FAILED(hr)) {
        return hr;
    }
    settings.SetGameSourceUniqueId(id);
    return S_OK;
}

HRESULT GameSourceRelatedParentsKey(CHaldorDlg& dialog, PropertyCall& call) {
    CString& parents = dialog.m_settings.m_gameSourceRelatedParents;
    if (call.read) {
        call.value = parents;
    } else {
        parents = call.value;
    }
    return S_OK;
}

HRESULT GameSourceExtraConfigurationKey(CHaldorDlg& dialog, PropertyCall& call) {
    CString& configuration = dialog.m_settings.m_gameSourceExtraConfiguration;
    if (call.read) {
        call.value = configuration;
        return S_OK;
    }
    configuration = call.value;
    return ParseExtraConfiguration(call.value, dialog.m_gameSourceExtraConfigurationTree);
}

HRESULT OverlayScreenshotKey(CHaldorDlg& dialog, PropertyCall& call) {
    DWORD& flags = dialog.m_settings.m_overlayScreenshot;
    if (call.read) {
        call.value.Format(u"%u", (flags & kOverlayScreenshotBit) != 0 ? 1u : 0u);
    } else if (ParseLong(call.value.str(), 10) != 0) {
        flags |= kOverlayScreenshotBit;
    } else {
        flags &= ~kOverlayScreenshotBit;
    }
    return S_OK;
}

constexpr KeyRow kGameSourceSettingRows[] = {
    {u"gsuniqueid", KeyMatch::kWhole, kTrustFull, kTrustFull, GameSourceUniqueIdKey,
     u"the GUID game sources identify this studio by"},
    {u"gsrelatedparents", KeyMatch::kWhole, kTrustFull, kTrustFull, GameSourceRelatedParentsKey,
     u"the processes whose children count as the same game"},
    {u"gsextraconfig", KeyMatch::kWhole, kTrustFull, kTrustFull, GameSourceExtraConfigurationKey,
     u"extra game source configuration (XML)"},
    {u"gstrackactiveminsize", KeyMatch::kWhole, kTrustFull, kTrustFull, TrackActiveMinSize,
     u"the smallest window the active-game tracking follows"},
    {u"overlayss", KeyMatch::kWhole, kTrustFull, kTrustFull, OverlayScreenshotKey,
     u"1: in-game overlay screenshots are on"},
    {u"interactskype", KeyMatch::kWhole, kTrustFull, kTrustFull, InteractSkype,
     u"1: the studio follows chat calls"},
};

}  // namespace

std::span<const KeyRow> GameSourceSettingKeyRows() {
    return kGameSourceSettingRows;
}

HRESULT DispatchGameSourceSettingKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kGameSourceSettingRows, dialog, call);
}
