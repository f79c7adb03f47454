#include "scenes/view_switch_steps.h"

#include <cstddef>

#include "app/main_dialog.h"
#include "common/util/text_escape.h"
#include "items/unit_random.h"
#include "items/video_item.h"
#include "platform/kernel/critical_section.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"
#include "sources/video_source.h"

namespace {

// The transition's overlay stands this far above the larger scene's items, clear of the items'
// own z-orders.
constexpr float kTransitionZOrderGap = 101.0F;

}  // namespace

CHaldorView* FindSwitchableView(CHaldorDlg& dialog, UINT viewNumber) {
    if (viewNumber >= dialog.m_views.size()) {
        return nullptr;
    }
    CHaldorView* view = dialog.m_views[viewNumber].get();
    if (view == nullptr || !view->m_videoDlg || !view->m_transition) {
        return nullptr;
    }
    return view;
}

void FinishViewTransition(CHaldorDlg& dialog, CHaldorView& view) {
    // The transition takes the render lock itself around its object changes; what it completes
    // of a pending scene load may start sources, which must not happen under that lock.
    view.m_transition->Finish();
    CAutoLock lock(&dialog.m_renderLock);
    view.m_videoDlg->UpdateObjects();
}

void SelectSceneTransition(CHaldorDlg& dialog, CViewTransition& transition,
                           const CVideoPlaceConfig* scene) {
    const bool ownTransition = scene != nullptr && !scene->trid.IsEmpty();
    transition.SetTransition(ownTransition ? scene->trid.GetString()
                                           : dialog.m_settings.m_currentTransition.GetString());
    transition.m_timeMs = ownTransition ? scene->trtime : dialog.m_settings.m_transitionTime;
}

std::size_t CountSceneItems(const CVideoPlaceConfig* scene) {
    return scene != nullptr ? scene->items.size() : 0;
}

void SetTransitionRegisters(CHaldorDlg& dialog, CViewTransition& transition,
                            std::size_t itemCount) {
    float* registers = transition.m_registers;
    registers[0] = haldor::items::UnitRandom();
    registers[1] = haldor::items::UnitRandom();
    registers[2] = 1.0F;
    registers[3] = 0.0F;
    registers[4] = static_cast<float>(dialog.OutputWidth());
    registers[5] = static_cast<float>(dialog.OutputHeight());
    registers[6] = 1.0F;
    registers[7] = static_cast<float>(itemCount) + kTransitionZOrderGap;
}

bool SelectTransitionShader(CViewTransition& transition) {
    return transition.m_mediaItem || SUCCEEDED(transition.SelectEffectShader());
}

void FormatSceneLoadStatement(CString& statement, UINT viewNumber, const SceneRef& ref) {
    FormatSceneStatement(statement, u"OnSceneLoad", viewNumber, ref);
}

void FormatSceneStatement(CString& statement, const WCHAR* function, UINT viewNumber,
                          const SceneRef& ref) {
    CString reference;
    if (ref.number >= SceneRef::kNone) {
        reference.Format(u"%d", ref.number);
    } else {
        reference.Format(u"i%s", ref.id.GetString());
    }
    CString escaped;
    EscapeScriptString(escaped, reference.GetString());
    statement.Format(u"%s(%u, '%s');", function, viewNumber, escaped.GetString());
}

void BroadcastSceneLoad(CHaldorDlg& dialog, UINT viewNumber) {
    CString statement;
    FormatSceneLoadStatement(statement, viewNumber, dialog.m_views[viewNumber]->m_currentSceneRef);
    dialog.BroadcastToGlobalScripts(statement.GetString());
}

bool ReloadOnSceneLoad(CVideoSource& source, bool programView) {
    const bool reload =
        source.RefreshOnScnLoad != 0 ||
        (programView && source.RememberPosition == 0 && source.RestartPlaylist() == 1);
    if (!reload) {
        return false;
    }
    const CString text = source.item;
    source.SetSourceText(text.GetString(), source.type);
    if (source.shownUsers > 0 || source.heldHiddenUsers > 0) {
        source.Reload();
    }
    return true;
}

void ReloadSourcesOnSceneLoad(CVideoPlaceConfig& scene, bool programView) {
    for (const ComPtr<CVideoItem>& item : scene.items) {
        CVideoSource* source = item->source.Get();
        if (source == nullptr) {
            continue;
        }
        ReloadOnSceneLoad(*source, programView);
        if (source->type != SOURCE_KIND_GROUP || !source->nestedScene) {
            continue;
        }
        bool childReloaded = false;
        for (const ComPtr<CVideoItem>& child : source->nestedScene->items) {
            if (child->source && ReloadOnSceneLoad(*child->source, programView)) {
                childReloaded = true;
            }
        }
        if (childReloaded) {
            source->nestedScene->NotifyChanged();
        }
    }
}

void CallSceneLoadFunctions(CVideoPlaceConfig& scene) {
    for (const ComPtr<CVideoItem>& item : scene.items) {
        CVideoSource* source = item->source.Get();
        if (source == nullptr) {
            continue;
        }
        CString answer;
        source->CallPluginFunction(answer, u"OnSceneLoad", nullptr);
        if (source->type != SOURCE_KIND_GROUP || !source->nestedScene) {
            continue;
        }
        for (const ComPtr<CVideoItem>& child : source->nestedScene->items) {
            if (child->source) {
                child->source->CallPluginFunction(answer, u"OnSceneLoad", nullptr);
            }
        }
    }
}
