#include "control/commands/command_call.h"

#include <climits>

#include "app/main_dialog.h"
#include "platform/base/guid_text.h"
#include "platform/com/error_info.h"
#include "platform/text/number_parse.h"

CommandCall::CommandCall(CHaldorDlg& dialog, const WCHAR* name, const WCHAR* argument, UINT level)
    : dialog(dialog), level(level), argument(argument), hasArgument(argument != nullptr) {
    placement.eventText = name;
}

INT CommandCall::ChosenViewIndex() const {
    if (suffixView >= 0) {
        return suffixView;
    }
    return targetView >= 0 ? targetView : 0;
}

CHaldorView* CommandCall::View(LONG index) const {
    return index >= 0 && static_cast<std::size_t>(index) < dialog.m_views.size()
               ? dialog.m_views[index].get()
               : nullptr;
}

CHaldorView* CommandCall::ChosenView() const {
    return View(ChosenViewIndex());
}

CPropsDlg* CommandCall::ChosenPanel() const {
    const CHaldorView* view = ChosenView();
    return view != nullptr ? view->m_scenePanel.get() : nullptr;
}

void CommandCall::ApplyDefaultTargetScene() {
    if (targetSceneRef.number != SceneRef::kNone && targetScene) {
        return;
    }
    if (const CHaldorView* view = ChosenView()) {
        targetSceneRef = view->m_currentSceneRef;
        targetScene = view->ShownScene();
    }
}

HRESULT CommandCall::TargetSceneOfView(LONG index) {
    const CHaldorView* view = View(index);
    if (view == nullptr) {
        return E_INVALIDARG;
    }
    targetSceneRef = view->m_currentSceneRef;
    targetScene = view->ShownScene();
    return S_OK;
}

HRESULT CommandCall::SetItemId(std::u16string_view text) {
    GUID id;
    const HRESULT hr = CLSIDFromString(CString(text), &id);
    if (FAILED(hr)) {
        return hr;
    }
    placement.itemId = id;
    return S_OK;
}

HRESULT CommandCall::ArgumentAsItemNumber(std::size_t& number) const {
    LONGLONG value = 0;
    if (ParseWholeInteger(argument.str(), 0, LONG_MAX, &value) != WholeNumber::kNumber) {
        return E_INVALIDARG;
    }
    number = static_cast<std::size_t>(value);
    return S_OK;
}

HRESULT CommandCall::SaveSceneConfigAfter(HRESULT changed) {
    dialog.UpdateSceneConfig();
    return changed;
}

HRESULT NobodyAnswersPrompt(std::u16string_view prompt, std::u16string_view instead) {
    return haldor::com::FailBecause(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED),
                                    u"the program shows no " + std::u16string(prompt) +
                                        u" (it has no display): " + std::u16string(instead));
}
