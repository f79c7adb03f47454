#include "control/properties/property_dispatcher.h"

#include <new>
#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "control/properties/deny_lists.h"
#include "control/properties/key_groups.h"
#include "control/properties/property_change_text.h"
#include "platform/com/error_info.h"
#include "platform/text/number_parse.h"

namespace {

bool TakesGameKey(PropertyKey key) {
    return key.starts_with(u"game:");
}
bool TakesOverlayPageKey(PropertyKey key) {
    return key.starts_with(u"tovrel:");
}
bool TakesViewKey(PropertyKey key) {
    return key.starts_with(u"view");
}
bool TakesEffectListKey(PropertyKey key) {
    return key.starts_with(u"transition") || AnyRowTakesKey(EffectListKeyRows(), key);
}
bool TakesEnableSwitchKey(PropertyKey key) {
    return key.starts_with(u"enable");
}
// The scene keys and every group after them answer for whatever is left.
bool TakesSceneAndLaterKey(PropertyKey) {
    return true;
}

const std::vector<CString>& DenyListOf(const CHaldorDlg& dialog, bool read) {
    return read ? dialog.m_propertyReadDenyList : dialog.m_propertyWriteDenyList;
}

HRESULT DeniedByConfiguration(PropertyKey key, bool read) {
    return haldor::com::FailBecause(
        E_ACCESSDENIED, u"the program's configuration denies " +
                            std::u16string(read ? u"reading" : u"writing") + u" the key \"" +
                            std::u16string(key.substr(0, 200)) + u"\" (its deny lists)");
}

// Tried in this order; the last group answers for every key the others leave. A group without
// `takes` answers for the keys of its rows; each serves them through its own dispatch, which tests
// call directly.
constexpr KeyGroup kChain[] = {
    {.takes = TakesGameKey, .handle = DispatchGameKeys, .rows = GameKeyRows},
    {.takes = TakesOverlayPageKey, .handle = DispatchOverlayPageKeys, .rows = OverlayPageKeyRows},
    {.handle = DispatchResolutionKey, .rows = ResolutionKeyRows},
    {.handle = DispatchViewGeometryKeys, .rows = ViewGeometryKeyRows},
    {.takes = TakesViewKey, .handle = DispatchViewKeys, .rows = ViewKeyRows},
    {.handle = DispatchBottomPanelKey, .rows = BottomPanelKeyRows},
    {.handle = DispatchFrameTimingKeys, .rows = FrameTimingKeyRows},
    {.takes = TakesEffectListKey, .handle = DispatchEffectListKeys, .rows = EffectListKeyRows},
    {.takes = TakesEnableSwitchKey,
     .handle = DispatchEnableSwitchKeys,
     .rows = EnableSwitchKeyRows},
    {.handle = DispatchWatermarkKeys, .rows = WatermarkKeyRows},
    {.handle = DispatchGameSourceSettingKeys, .rows = GameSourceSettingKeyRows},
    {.takes = IsAudioKey, .handle = DispatchAudioKeys, .subgroups = AudioKeyGroups},
    {.handle = DispatchVersionKey, .rows = VersionKeyRows},
    {.takes = TakesSceneAndLaterKey,
     .handle = DispatchSceneAndLaterKeys,
     .subgroups = LaterKeyGroups,
     .presetIsScene = true},
};

// The leading modifiers "tr:<token>|" and "scenechange:<number>|", in any order and number, go
// into the call; gives where the key proper begins. Each round moves past one modifier, so a
// key of many modifiers costs what its length does.
std::size_t TakeModifiers(PropertyKey lowered, PropertyCall& call) {
    constexpr PropertyKey kTransition = u"tr:";
    constexpr PropertyKey kSceneChange = u"scenechange:";
    std::size_t start = 0;
    PropertyKey token;
    while (start < lowered.size()) {
        const PropertyKey rest = lowered.substr(start);
        const bool transition = rest.starts_with(kTransition);
        if (!transition && !rest.starts_with(kSceneChange)) {
            break;
        }
        const std::size_t bar = rest.find(u'|');
        const PropertyKey head = rest.substr(0, bar);
        if (transition) {
            token = head.substr(kTransition.size());
        } else {
            call.sceneChange = ParseLong(head.substr(kSceneChange.size()), 10);
        }
        start = bar == PropertyKey::npos ? lowered.size() : start + bar + 1;
    }
    call.transition = CString(token);
    return start;
}

// The dispatcher; `secret` tells whether the handler marked the value as a credential.
HRESULT Dispatch(CHaldorDlg& dialog, const KeyGroupIndex& chain, PropertyKey key, CString& value,
                 bool read, UINT level, bool& secret) {
    CString lowered(key);
    lowered.MakeLower();
    PropertyCall call{CString(), value, read, level, CString(), -1, false, PropertyKey()};
    // Lower-casing keeps every character's place, so the modifiers end at the same place in both.
    const std::size_t start = TakeModifiers(lowered.str(), call);
    const PropertyKey name = PropertyKey(lowered.str()).substr(start);
    const std::vector<CString>& denyList = DenyListOf(dialog, read);
    if (IsDenied(denyList, name)) {
        return DeniedByConfiguration(name, read);
    }
    call.key = CString(name);
    call.keyAsWritten = key.substr(start);
    const KeyGroup* group = chain.FirstTaking(name);
    if (group == nullptr) {
        return E_NOTIMPL;
    }
    constexpr PropertyKey kPreset = u"preset";
    if (group->presetIsScene && name.starts_with(kPreset)) {
        call.key = u"scene" + CString(name.substr(kPreset.size()));
        if (IsDenied(denyList, call.key.str())) {
            return DeniedByConfiguration(call.key.str(), read);
        }
    }
    const HRESULT hr = DispatchKeyGroup(*group, dialog, call);
    secret = call.secret;
    return hr;
}

}  // namespace

std::span<const KeyGroup> DialogPropertyChain() {
    return kChain;
}

const KeyGroupIndex& DialogPropertyIndex() {
    static const KeyGroupIndex index(kChain);
    return index;
}

HRESULT DispatchPropertyThrough(CHaldorDlg& dialog, const KeyGroupIndex& chain, PropertyKey key,
                                CString& value, bool read, UINT level) {
    bool secret = false;
    return Dispatch(dialog, chain, key, value, read, level, secret);
}

HRESULT GetPropertyThrough(CHaldorDlg& dialog, const KeyGroupIndex& chain, const WCHAR* key,
                           BSTR* value, UINT level) {
    if (key == nullptr || value == nullptr) {
        return E_POINTER;
    }
    CString text;
    bool secret = false;
    const HRESULT hr = Dispatch(dialog, chain, key, text, true, level, secret);
    if (FAILED(hr)) {
        return hr;
    }
    *value = text.AllocSysString();
    if (*value == nullptr) {
        throw std::bad_alloc();
    }
    return S_OK;
}

HRESULT SetPropertyThrough(CHaldorDlg& dialog, const KeyGroupIndex& chain, const WCHAR* key,
                           const WCHAR* value, UINT level) {
    if (key == nullptr || value == nullptr) {
        return E_POINTER;
    }
    CString working(value);
    bool secret = false;
    const HRESULT hr = Dispatch(dialog, chain, key, working, false, level, secret);
    if (FAILED(hr)) {
        return hr;
    }
    // Only the first five characters decide, so only they are lower-cased.
    CString prefix(PropertyKey(key).substr(0, 5));
    if (prefix.MakeLower() == u"html:") {
        return S_OK;
    }
    // Read back at the writer's own level: the event goes to every client, and must not show
    // what the writer could not read.
    BSTR readBack = nullptr;
    const HRESULT readResult = GetPropertyThrough(dialog, chain, key, &readBack, level);
    const CString readText = SUCCEEDED(readResult)
                                 ? CString(readBack, static_cast<int>(SysStringLen(readBack)))
                                 : CString();
    SysFreeString(readBack);
    dialog.m_appEventQueue.PostAppOnEvent(u"OnPropertyChange", key,
                                          PropertyChangeText(readResult, readText, value, secret));
    return S_OK;
}

HRESULT CHaldorDlg::DispatchProperty(const CString& key, CString& value, bool read, UINT level) {
    return DispatchPropertyThrough(*this, DialogPropertyIndex(), key.str(), value, read, level);
}

HRESULT CHaldorDlg::GetProperty(const WCHAR* key, BSTR* value, UINT level) {
    return GetPropertyThrough(*this, DialogPropertyIndex(), key, value, level);
}

HRESULT CHaldorDlg::SetProperty(const WCHAR* key, const WCHAR* value, UINT level) {
    return SetPropertyThrough(*this, DialogPropertyIndex(), key, value, level);
}
