// The transition keys, the three effect lists ("transition", "edgeeffect", "effects") and
// "highlight". Browser sources may switch transitions (level 10); the lists carry shader source
// for the engine and need full trust.
#include "app/main_dialog.h"
#include "control/properties/key_groups.h"
#include "platform/text/number_parse.h"
#include "scenes/effect_list_shaders.h"

namespace {

// One effect list: its text in the settings record and its record in the dialog.
struct EffectList {
    CString CSettings::*text;
    CJXEffectTransitionList CHaldorDlg::*list;
};

constexpr EffectList kTransitions{&CSettings::m_transitionsText, &CHaldorDlg::m_transitionsList};
constexpr EffectList kEdgeEffects{&CSettings::m_edgeEffectsText, &CHaldorDlg::m_edgeEffectsList};
constexpr EffectList kEffects{&CSettings::m_effectsText, &CHaldorDlg::m_effectsList};

// A new list replaces the old one whole, or not at all: a text that is not XML, lacks the
// "configuration" element or does not read as a list is refused, and the stored text and the
// record stay as they were.
HRESULT ReplaceEffectList(CHaldorDlg& dialog, const EffectList& effects, const CString& text) {
    CJXEffectTransitionList& current = dialog.*effects.list;
    CJXEffectTransitionList replacement(current.element_name);
    const EffectListDocument document = ReadEffectListDocument(replacement, text, false);
    if (!document.loaded || !document.exchanged) {
        return E_INVALIDARG;
    }
    dialog.m_settings.*effects.text = document.text;
    // The old shader objects go with the old record before the new ones take their ids.
    current = std::move(replacement);
    if (ComPtr<IRenderEngine> engine = dialog.GetRenderEngine()) {
        RegisterWithEngine(current, engine.Get());
    }
    return S_OK;
}

HRESULT EffectListKey(CHaldorDlg& dialog, PropertyCall& call, const EffectList& effects) {
    if (call.read) {
        call.value = dialog.m_settings.*effects.text;
        return S_OK;
    }
    return ReplaceEffectList(dialog, effects, call.value);
}

HRESULT TransitionList(CHaldorDlg& dialog, PropertyCall& call) {
    const HRESULT hr = EffectListKey(dialog, call, kTransitions);
    if (SUCCEEDED(hr) && !call.read) {
        // A running selection picks up the new shaders.
        dialog.SetTransitionForAllViews(CString(dialog.m_settings.m_currentTransition));
    }
    return hr;
}

// "id" or "id|parameters".
HRESULT TransitionId(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value = dialog.m_settings.m_currentTransition;
        return S_OK;
    }
    const int bar = call.value.Find(u'|');
    dialog.m_transitionParams = bar < 0 ? CString() : call.value.Mid(bar + 1);
    return dialog.SetTransitionForAllViews(bar < 0 ? call.value : call.value.Left(bar));
}

HRESULT TransitionTime(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", dialog.m_settings.m_transitionTime);
        return S_OK;
    }
    dialog.m_settings.m_transitionTime = ParseLong(call.value.str(), 10);
    dialog.UpdateTransitionMenu();
    return S_OK;
}

HRESULT TransitionFavouriteAdded(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", dialog.m_settings.m_transitionFavourite != 0 ? 1 : 0);
        return S_OK;
    }
    dialog.m_settings.m_transitionFavourite = ParseLong(call.value.str(), 10) != 0 ? 1 : 0;
    dialog.UpdateTransitionMenu();
    return S_OK;
}

HRESULT Highlight(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", dialog.m_settings.m_highlightSources != 0 ? 1 : 0);
        return S_OK;
    }
    dialog.m_settings.m_highlightSources = ParseLong(call.value.str(), 10) != 0 ? 1 : 0;
    dialog.SaveSettings();
    return S_OK;
}

template <const EffectList& effects>
HRESULT EffectListOnlyKey(CHaldorDlg& dialog, PropertyCall& call) {
    return EffectListKey(dialog, call, effects);
}

// Browser sources may switch transitions; the lists carry shader source and need full trust.
constexpr KeyRow kEffectListRows[] = {
    {u"transition", KeyMatch::kWhole, kTrustFull, kTrustFull, TransitionList,
     u"the transition list (XML with pixel shaders)"},
    {u"transitionid", KeyMatch::kWhole, kAnyLevel, kTrustBrowser, TransitionId,
     u"the current transition: id or id|parameters"},
    {u"transitiontime", KeyMatch::kWhole, kAnyLevel, kTrustBrowser, TransitionTime,
     u"the transition's length in milliseconds"},
    {u"transitionfavadded", KeyMatch::kWhole, kAnyLevel, kTrustBrowser, TransitionFavouriteAdded,
     u"1: the current transition is among the favourites"},
    {u"edgeeffect", KeyMatch::kWhole, kTrustFull, kTrustFull, EffectListOnlyKey<kEdgeEffects>,
     u"the edge effect list (XML)"},
    {u"effects", KeyMatch::kWhole, kTrustFull, kTrustFull, EffectListOnlyKey<kEffects>,
     u"the effect list (XML)"},
    {u"highlight", KeyMatch::kWhole, kTrustFull, kTrustFull, Highlight,
     u"1: sources under the pointer are highlighted"},
};

}  // namespace

std::span<const KeyRow> EffectListKeyRows() {
    return kEffectListRows;
}

HRESULT DispatchEffectListKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kEffectListRows, dialog, call);
}
