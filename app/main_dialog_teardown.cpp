// Teardown: workers first, then the model, then the members. Engines, threads and the views'
// windows call into the dialog; each goes before what it reaches, so no member is destroyed while
// something may still use it. Nothing here may throw: the destructor has no caller to tell.
#include <new>

#include "app/main_dialog.h"
#include "app/script_dll_property_bag.h"
#include "items/video_item.h"
#include "scenes/video_thread.h"
#include "special/haldor_skype.h"

CHaldorDlg::~CHaldorDlg() {
    QuietAudioForTeardown();
    RemoveForegroundHook();
    ReleaseStartupHookAndMenu();
    ReleaseHostContext();
    // The chat program holds the sink while it is connected; no chat event reaches the dialog
    // from here on.
    FollowChatInteraction(*this, false);
    StopVirtualCameras();
    StopAllOutputs();
    StopWorkers();
    DestroyMainUiHostWindow();
    StopCameraSharing();
    // No preloaded source produces media past this point.
    EnableSourcesByName({});
    m_instanceMutex.Release();
    DeleteSkinBrushes();
    ReleaseModel();
    // The remaining members go in reverse order of declaration; no worker reaches them now.
}

void CHaldorDlg::QuietAudioForTeardown() noexcept {
    // Noise suppression back to its default method and off, so the next start does not inherit
    // a setting of this run's audio graph. A dialog whose construction stopped early has no
    // audio objects; the property keys answer that as an error, which changes nothing here.
    try {
        SetProperty(u"sound_ns", u"PreferredMethod=0", 255);
        SetProperty(u"sound_nsenable", u"0", 255);
    } catch (const std::bad_alloc&) {
        // Out of memory for the texts: the settings keep what they had.
    }
}

void CHaldorDlg::StopAllOutputs() noexcept {
    // The outputs take their frames from the render thread, so they end while it still runs: no
    // output waits on a frame that will not come.
    StopStream(nullptr);
}

void CHaldorDlg::StopWorkers() noexcept {
    // The render thread reads the views, the locks and the settings every frame. It is stopped
    // outside the render lock, which it takes for every frame.
    m_videoThread->Stop();
    // The hook, meter and audio proxy threads reach members declared after theirs; they end
    // here, not in their destructors.
    StopGameHookThreads();
    ReleaseInGameOverlays();
    StopAudioWorkers();
}

void CHaldorDlg::ReleaseModel() noexcept {
    try {
        if (m_initialised != 0) {
            // The scenes as they are now are what the next start finds.
            UpdateSceneConfig();
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the cached configuration keeps its last text.
    }
    m_initialised = 0;
    ClearViewScenes();
    EmptyPresentationScenes();
    m_animatedItems.clear();
    ReleasePreloadedSources();
    ReleaseScriptContexts();
    ReleaseWindowMembers();
    // Each slot is emptied before its view goes, so that what the view's parts call on the way
    // out never finds a view half destroyed.
    for (std::unique_ptr<CHaldorView>& slot : m_views) {
        std::unique_ptr<CHaldorView> view = std::move(slot);
        view.reset();
    }
    m_views.clear();
}

void CHaldorDlg::ReleasePreloadedSources() noexcept {
    // One entry at a time from the first id, so that the graphs go in a known order.
    CAutoLock lock(&m_sourcesLock);
    while (!m_preloadedSources.empty()) {
        m_preloadedSources.begin()->second.StopHwEncoder();
        m_preloadedSources.erase(m_preloadedSources.begin());
    }
}
