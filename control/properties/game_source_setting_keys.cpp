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

}  // namespace

HRESULT DispatchGameSourceSettingKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    CSettings& settings = dialog.m_settings;
    const CString& key = call.key;
    if (key == u"gsuniqueid") {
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
    if (key == u"gsrelatedparents") {
        if (call.read) {
            call.value = settings.m_gameSourceRelatedParents;
        } else {
            settings.m_gameSourceRelatedParents = call.value;
        }
        return S_OK;
    }
    if (key == u"gsextraconfig") {
        if (call.read) {
            call.value = settings.m_gameSourceExtraConfiguration;
            return S_OK;
        }
        settings.m_gameSourceExtraConfiguration = call.value;
        return ParseExtraConfiguration(call.value, dialog.m_gameSourceExtraConfigurationTree);
    }
    if (key == u"gstrackactiveminsize") {
        return TrackActiveMinSize(dialog, call);
    }
    if (key == u"overlayss") {
        if (call.read) {
            call.value.Format(
                u"%u", (settings.m_overlayScreenshot & kOverlayScreenshotBit) != 0 ? 1u : 0u);
        } else if (ParseLong(call.value.str(), 10) != 0) {
            settings.m_overlayScreenshot |= kOverlayScreenshotBit;
        } else {
            settings.m_overlayScreenshot &= ~kOverlayScreenshotBit;
        }
        return S_OK;
    }
    if (key == u"interactskype") {
        return InteractSkype(dialog, call);
    }
    return E_NOTIMPL;
}
