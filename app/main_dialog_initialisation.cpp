// The dialog's initialisation: from an empty window to a running studio. Each step that can fail
// answers its failure at once; teardown copes with what was made before it.
#include "app/haldor_dialog_templates.h"
#include "app/hosted_window_style.h"
#include "app/keyboard_hook.h"
#include "app/main_dialog.h"
#include "common/util/debug_log.h"
#include "platform/picture/resources.h"
#include "platform/ui/menu_resources.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "scenes/effect_list_shaders.h"
#include "scenes/presentation_file.h"
#include "scenes/video_thread.h"
#include "special/haldor_skype.h"

namespace {

constexpr WPARAM kSmallIcon = 0;  // ICON_SMALL
constexpr WPARAM kBigIcon = 1;    // ICON_BIG
// Menu commands a top-level dialog does not offer.
constexpr UINT kRemovedCommands[] = {
    main_menu_command::kAddBitmap, main_menu_command::kBuyTransitions, main_menu_command::kUpdate};

}  // namespace

BOOL CHaldorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SendMessageW(m_hWnd, WM_SETICON, kBigIcon, reinterpret_cast<LPARAM>(m_dialogIcon));
    SendMessageW(m_hWnd, WM_SETICON, kSmallIcon, reinterpret_cast<LPARAM>(m_dialogIcon));
    if (m_hostedMode) {
        MakeHostedChildWindow(m_hWnd, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    } else {
        m_menuBar = LoadMenuW(nullptr, MAKEINTRESOURCEW(kMainMenuResource));
        for (const UINT command : kRemovedCommands) {
            RemoveMenu(m_menuBar, command, MF_BYCOMMAND);
        }
    }
    // The notification queue wakes the window to deliver what it queued for automation clients.
    m_appEventQueue.SetWindow(m_hWnd);
    const HRESULT hr = InitializeDialog();
    m_initializationResult = hr;
    if (SUCCEEDED(hr)) {
        return TRUE;
    }
    WriteDebugLogF(u"The main dialog's initialisation failed: 0x%08X\n", static_cast<UINT>(hr));
    FireCloseToAutomationClients();
    EndDialog(IDCANCEL);
    return FALSE;
}

HRESULT CHaldorDlg::InitializeDialog() {
    // A presentation loaded before the window existed is written as it was loaded, before the
    // steps below change the views it takes its current scene from.
    WritePendingCachedPresentation();
    CString title;
    title.Format(u"Haldor #%d", static_cast<int>(InstanceNumber()));
    SetWindowTextW(m_hWnd, title.GetString());

    LoadHaldorDataFile(m_dataFile, HaldorDataFilePath());

    m_videoThread->m_owner = this;
    HRESULT hr = m_videoThread->InitRenderEngine(m_hWnd);
    if (FAILED(hr)) {
        return hr;
    }
    hr = StartAudioEngine();
    if (FAILED(hr)) {
        return hr;
    }
    hr = WriteDefaultAudioDevices();
    if (FAILED(hr)) {
        return hr;
    }
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        hr = CreateViewWindows(*view);
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (!m_builtInScriptContext || !m_internalScriptContext) {
        return E_OUTOFMEMORY;
    }
    SetupGlobalScriptWindows();
    m_resourcePaths[u"respath"] = CString();
    ApplyControlTexts();
    m_channelListText = u"<configuration />";
    FollowChatInteraction(*this, m_settings.m_interactSkype != 0);
    if (!m_hostedMode) {
        FillNativeMenus();
    }
    LayoutAllViews();
    hr = EnsureAudioProxyObjects();
    if (FAILED(hr)) {
        return hr;
    }

    hr = presentation.InitialiseSceneList();
    if (FAILED(hr)) {
        return hr;
    }
    ClampViewSceneIndices();
    hr = LoadPresentation(kBuiltInPresentation);
    if (FAILED(hr)) {
        return hr;
    }
    // A cached presentation that no longer reads leaves the built-in one: the user still gets a
    // working studio.
    if (!m_settings.m_cachedPresentation.IsEmpty()) {
        LoadPresentation(CString(m_settings.m_cachedPresentation).GetString());
    }
    // From now on the presentation is the user's: teardown keeps it for the next start.
    m_initialised = 1;
    m_audioMixSlotCount = 2;
    AppendDefaultAudioInputMixDevices();
    OnAudioResources();
    BuildMicrophoneGraph();

    const ComPtr<IRenderEngine> engine = GetRenderEngine();
    for (CJXEffectTransitionList* list : {&m_transitionsList, &m_edgeEffectsList, &m_effectsList}) {
        RegisterWithEngine(*list, engine.Get());
    }
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        FinishViewInitialization(*view);
    }
    SetTransitionForAllViews(CString(m_settings.m_currentTransition));
    m_camFormat.Start(m_virtualCameraChannelName);
    m_camFormatKernel.SetDriverId(m_settings.m_virtualCamKernel);

    m_foregroundWindow = GetForegroundWindow();
    SelectForegroundGameSource();
    InstallForegroundHook();
    if (!m_hostedMode) {
        m_keyboardHookTarget = m_hWnd;
        m_keyboardHook = AcquireKeyboardHook(m_keyboardHookTarget);
    }
    for (const TimerPeriod& timer : kTimers) {
        ::SetTimer(m_hWnd, timer.id, timer.milliseconds, nullptr);
    }
    return S_OK;
}

void CHaldorDlg::ReleaseStartupHookAndMenu() noexcept {
    ReleaseKeyboardHook(m_keyboardHook, m_keyboardHookTarget);
    m_keyboardHook = nullptr;
    m_keyboardHookTarget = nullptr;
    if (m_menuBar != nullptr) {
        DestroyMenu(m_menuBar);
        m_menuBar = nullptr;
    }
}
