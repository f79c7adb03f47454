// For the tests of the messages engines post to the main dialog: a dialog with scenes, media
// graphs whose events the tests inject, the shell page's calls and the automation events
// recorded, and a watch on which of the dialog's locks a handler takes. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "platform/kernel/critical_section_testing.h"
#include "scenes/scene_test_support.h"

namespace haldor::testing {

// The state changes a graph records when a handler stops or runs it.
inline const std::string kStopped = "state\\state=stopped";
inline const std::string kRunning = "state\\state=running";

// The shell page: every script the notification queue runs there, in order.
class RecordingPageHost final : public ShellPageHost {
public:
    bool IsPageReady(const CString&) override { return true; }
    HRESULT RunScript(const CString&, const CString& script) override {
        std::lock_guard lock(m_mutex);
        m_scripts.emplace_back(script.GetString());
        return S_OK;
    }
    std::vector<std::u16string> Scripts() {
        std::lock_guard lock(m_mutex);
        return m_scripts;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_scripts.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<std::u16string> m_scripts;
};

// A render object that answers "NativeSize" with `nativeSize`, or fails with `sizeFailure`.
class SizedRenderObject final : public ComObject<IRenderObject> {
public:
    HRESULT GetPair(const WCHAR* path, LONG* first, LONG* second) override {
        if (std::u16string_view(path) != u"NativeSize" || FAILED(sizeFailure)) {
            return FAILED(sizeFailure) ? sizeFailure : E_INVALIDARG;
        }
        *first = nativeSize.cx;
        *second = nativeSize.cy;
        return S_OK;
    }
    HRESULT GetInt(const WCHAR*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetInt(const WCHAR*, LONG) override { return E_NOTIMPL; }
    HRESULT SetUInt(const WCHAR*, ULONG) override { return E_NOTIMPL; }
    HRESULT GetInt64(const WCHAR*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT SetInt64(const WCHAR*, LONGLONG) override { return E_NOTIMPL; }
    HRESULT GetText(const WCHAR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT SetText(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
    HRESULT SetCompanion(IUnknown*) override { return E_NOTIMPL; }
    HRESULT Update(const WCHAR*, const BYTE*) override { return E_NOTIMPL; }
    HRESULT GrabPicture(BYTE**) override { return E_NOTIMPL; }
    HRESULT SetObjectProperty(const WCHAR*, LONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT FindPart(const WCHAR*, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT AttachObject(const WCHAR*, LONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT ShowPropertyPage(const WCHAR*, HWND, LONG) override { return E_NOTIMPL; }

    SIZE nativeSize{0, 0};
    HRESULT sizeFailure = S_OK;
};

// Which of the watched locks a handler came to wait for, seen from another thread.
struct LockUse {
    std::vector<bool> waitedFor;  // by the watched locks' order
    bool heldOuter = false;       // the handler held the outer lock while it waited
    bool WaitedForAny() const {
        return std::find(waitedFor.begin(), waitedFor.end(), true) != waitedFor.end();
    }
};

// Runs `handle` on this thread, the window thread, while a watcher thread holds every lock of
// `watched`. A handler that takes one of them queues behind the watcher, which sees it and, with
// an `outer` lock, tries that one: held by the handler when it cannot be had; `whileWaiting`
// (may be empty) then looks, on the watcher's thread, at what the handler did so far. Then the
// watcher lets its locks go and the handler ends. No time is measured: the handler either
// queues or finishes.
inline LockUse WatchLocks(const std::vector<CCritSec*>& watched, CCritSec* outer,
                          const std::function<void()>& handle,
                          const std::function<void()>& whileWaiting = {}) {
    using haldor::kernel_testing::SectionOf;
    using haldor::kernel_testing::ThreadsWaitingFor;
    std::atomic<bool> holding{false};
    std::atomic<bool> done{false};
    LockUse use;
    use.waitedFor.assign(watched.size(), false);
    std::thread watcher([&] {
        for (CCritSec* lock : watched) {
            EnterCriticalSection(&SectionOf(*lock));
        }
        holding = true;
        const auto anyWaiting = [&] {
            return std::any_of(watched.begin(), watched.end(), [](CCritSec* lock) {
                return ThreadsWaitingFor(SectionOf(*lock)) != 0;
            });
        };
        while (!done && !anyWaiting()) {
            std::this_thread::yield();
        }
        for (std::size_t k = 0; k < watched.size(); ++k) {
            use.waitedFor[k] = ThreadsWaitingFor(SectionOf(*watched[k])) != 0;
        }
        if (use.WaitedForAny() && outer != nullptr) {
            CRITICAL_SECTION& outerSection = SectionOf(*outer);
            use.heldOuter = TryEnterCriticalSection(&outerSection) == FALSE;
            if (!use.heldOuter) {
                LeaveCriticalSection(&outerSection);
            }
        }
        if (use.WaitedForAny() && whileWaiting) {
            whileWaiting();
        }
        for (auto lock = watched.rbegin(); lock != watched.rend(); ++lock) {
            LeaveCriticalSection(&SectionOf(**lock));
        }
    });
    while (!holding) {
        std::this_thread::yield();
    }
    handle();
    done = true;
    watcher.join();
    return use;
}

// A dialog with scenes (SceneUsersTest), the media-graph engine, a recording shell page and,
// once AdviseAutomation ran, an automation object with a recording sink.
class EngineMessagesTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        dialog.m_appEventQueue.SetPageHost(&page);
    }
    void TearDown() override {
        dialog.m_appEventQueue.SetPageHost(nullptr);
        dialog.m_appEventQueue.RegisterAutomationObject(nullptr);
        dialog.m_automationProxy = nullptr;
        dialog.m_outputs.clear();
        dialog.m_virtualCameraOutputs.clear();
        dialog.m_preloadedSources.clear();
        dialog.m_virtualCameraGraph.Reset();
        SceneUsersTest::TearDown();
        media_graph_testing::ResetMediaGraphHooks();
    }

public:
    // The automation object's events reach `sink` from now on; the object holds the dialog as
    // the object that built it would.
    void AdviseAutomation() {
        proxy = ComPtr<CHaldorProxy>(new CHaldorProxy());
        sink = ComPtr<RecordingEventSink>(new RecordingEventSink());
        DWORD cookie = 0;
        ASSERT_EQ(proxy->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
        dialog.m_automationProxy = proxy.Get();
        dialog.m_appEventQueue.RegisterAutomationObject(proxy.Get());
    }

    static void Inject(IJXMediaGraph* graph, LONG code, LONG_PTR param1 = 0, LONG_PTR param2 = 0) {
        media_graph_testing::MediaGraphHooks::Of(graph)->InjectEvent(code, param1, param2);
    }
    // The arguments of one operation the graph was asked, in order ("state\state=stopped").
    static std::vector<std::string> Calls(IJXMediaGraph* graph, const char* operation) {
        std::vector<std::string> calls;
        for (const JournalEntry& entry :
             media_graph_testing::MediaGraphHooks::Of(graph)->Journal().EntriesOf(operation)) {
            calls.push_back(entry.arguments);
        }
        return calls;
    }
    static std::vector<std::string> StateChanges(IJXMediaGraph* graph) {
        return Calls(graph, "SetText");
    }
    // Events still waiting in the graph.
    static bool HasEvents(IJXMediaGraph* graph) {
        LONG code = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
        return graph->GetNextEvent(&code, &param1, &param2, 0) == S_OK;
    }

    // An item whose placed rectangle shows whether it was updated since.
    static CVideoItem* MarkUnplaced(CVideoItem* item) {
        item->placedRect = RectF{-5, -5, -5, -5};
        return item;
    }
    static bool WasUpdated(const CVideoItem* item) { return item->placedRect.left != -5; }

    RecordingPageHost page;
    ComPtr<CHaldorProxy> proxy;
    ComPtr<RecordingEventSink> sink;
};

}  // namespace haldor::testing
