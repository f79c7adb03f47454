// A page keeps a scene active while it works with it: each activation is held under a token the
// page gives back to end it. Pages are outside input, so one dialog holds a bounded number.
#include "htmlui/page_call_scene_activation.h"

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_scene_activations.h"
#include "htmlui/video_place_config_activator_ref.h"
#include "platform/base/guid_text.h"

namespace {

// Far more scenes than a page can show at once.
constexpr std::size_t kMaxSceneActivations = 256;
// Refuses an activation past the bound: ERROR_NOT_ENOUGH_QUOTA.
constexpr HRESULT kTooManyActivations = HRESULT_FROM_WIN32(1816);

CString ResultText(HRESULT hr) {
    CString text;
    text.Format(u"result:%u", static_cast<UINT>(hr));
    return text;
}

// The token of the new activation, or why there is none.
CString Activate(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog, const WCHAR* reference) {
    if (!dialog.m_sceneActivations) {
        dialog.m_sceneActivations = std::make_shared<PageSceneActivations>();
    }
    auto& activations = dialog.m_sceneActivations->byToken;
    if (activations.size() >= kMaxSceneActivations) {
        return ResultText(kTooManyActivations);
    }
    GUID id;
    if (const HRESULT hr = CoCreateGuid(&id); FAILED(hr)) {
        return ResultText(hr);
    }
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = mainDialog.presentation.GetSceneByRef(scene, reference); FAILED(hr)) {
        return ResultText(hr);
    }
    if (scene == nullptr) {
        return ResultText(E_INVALIDARG);
    }
    ComPtr<CVideoPlaceConfigActivatorRef> activation;
    if (const HRESULT hr = CVideoPlaceConfigActivatorRef::CreateInstance(&activation); FAILED(hr)) {
        return ResultText(hr);
    }
    activation->SetScene(scene.Get(), 0);
    CString token;
    GuidToString(token, id);
    activations[token] = activation;
    return u"token:" + token;
}

CString Deactivate(CControlHtmlDlg& dialog, const WCHAR* token) {
    const bool held =
        dialog.m_sceneActivations && dialog.m_sceneActivations->byToken.erase(CString(token)) != 0;
    return ResultText(held ? S_OK : E_INVALIDARG);
}

}  // namespace

HRESULT SceneActivate(PageCall& call, bool activate) {
    if (call.dialog.m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    ComPtr<PageCallRequest> request;
    if (const HRESULT hr =
            call.MakeRequest(activate ? kSceneActivateRequest : kSceneDeactivateRequest, request);
        FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text1, call.Text(0));
    return call.PostAsynchronous(*request);
}

HRESULT RunSceneActivationRequest(CControlHtmlDlg& dialog, PageCallRequest& request) {
    CHaldorDlg* mainDialog = dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    const CString answer = request.Code == kSceneActivateRequest
                               ? Activate(dialog, *mainDialog, request.Text1)
                               : Deactivate(dialog, request.Text1);
    AnswerInCallingFrame(dialog, request, PlainTextAnswer(request.CallId, answer.GetString()));
    return S_OK;
}
