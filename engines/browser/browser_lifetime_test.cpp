#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engines/browser/browser_callback_defaults.h"
#include "engines/browser/browser_component_test_support.h"
#include "engines/browser/owned_bstr.h"
#include "engines/browser/recording_host_test_support.h"

namespace browser_testing {
namespace {

using BrowserLifetimeTest = BrowserComponentTest;

TEST_F(BrowserLifetimeTest, ABrowserReleasedMidLoadLeavesNoThreadAndNoObject) {
    auto page = std::make_shared<TestPage>();
    page->HoldLoads(true);
    InstallPage(u"https://slow.test/", page);
    ComPtr<RecordingHost> host(new RecordingHost());
    std::atomic<int> answered{0};
    host->onPageCall = [&](auto&, auto&, auto&, UINT64, VARIANT*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++answered;
        return S_OK;
    };
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();
    ASSERT_EQ(browser->SetCallback(host.Get()), S_OK);
    OwnedBstr url(u"https://slow.test/");
    ASSERT_EQ(browser->Navigate(url.Get()), S_OK);
    std::vector<std::future<PageCallOutcome>> pending;
    for (int i = 0; i < 50; ++i) {
        pending.push_back(page->CallHost(u"Tick", {}));
    }

    browser = nullptr;  // the last reference, while events still wait for the host

    EXPECT_EQ(LiveObjects().Count(), 0u) << ::testing::PrintToString(LiveObjects().Describe());
    int dropped = 0;
    for (auto& call : pending) {
        const HRESULT status = call.get().status;  // every event is answered, none hangs
        dropped += status == E_UNEXPECTED ? 1 : 0;
    }
    EXPECT_EQ(dropped + answered.load(), 50);
    // The page outlives its browser harmlessly.
    EXPECT_EQ(page->CallHost(u"Tick", {}).get().status, E_UNEXPECTED);
    EXPECT_EQ(page->FinishLoad().get(), E_UNEXPECTED);
    EXPECT_EQ(page->BrowserId(), "");
    // The browser let go of the host's callback.
    EXPECT_EQ(host->AddRef(), 2u);
    host->Release();
}

// The host may let go of a browser from inside one of its callbacks, on the component thread.
class ReleasingPageCallHost final : public CefBrowserCallbackDefaults {
public:
    ComPtr<ICefBrowser> held;
    std::atomic<bool> released{false};

    HRESULT GetFunctionNames(BSTR*) override { return E_NOTIMPL; }
    HRESULT OnPageCall(BSTR, VARIANT*, LONG, BSTR, UINT64, BSTR, BSTR, BSTR, VARIANT*) override {
        held = nullptr;
        released = true;
        return S_OK;
    }
};

TEST_F(BrowserLifetimeTest, TheHostMayReleaseTheBrowserInsideACallback) {
    ComPtr<ReleasingPageCallHost> host(new ReleasingPageCallHost());
    host->held = NewCreatedBrowser();
    ASSERT_EQ(host->held->SetCallback(host.Get()), S_OK);
    std::shared_ptr<TestPage> page = PageOf(host->held.Get());
    EXPECT_EQ(page->CallHost(u"Close", {}).get().status, S_OK);
    EXPECT_TRUE(host->released);
    // The thread cannot wait for itself: it ends on its own once the callback has returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (LiveObjects().Count() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(LiveObjects().Count(), 0u) << ::testing::PrintToString(LiveObjects().Describe());
}

TEST_F(BrowserLifetimeTest, HostCallsAndPageEventsFromManyThreadsAreAllKept) {
    auto page = std::make_shared<TestPage>();
    page->AddFrame(u"side", u"about:blank");
    InstallPage(u"https://a.test/", page);
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();
    ASSERT_EQ(browser->SetCallback(host.Get()), S_OK);
    OwnedBstr url(u"https://a.test/");
    ASSERT_EQ(browser->Navigate(url.Get()), S_OK);

    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            OwnedBstr script(u"step();"), frame(t % 2 == 0 ? u"" : u"side");
            for (int i = 0; i < kEach; ++i) {
                EXPECT_EQ(browser->ExecuteScriptInFrame(script.Get(), frame.Get()), S_OK);
                page->CallHost(u"Ping", {PageValue::Number(i)});
                if (i % 10 == 0) {
                    browser->SetCallback(host.Get());
                    browser->SetZoom(1.0f + t);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(page->WaitIdle());
    BrowserSnapshot state = *Inspect(browser.Get());
    EXPECT_EQ(state.frames[u""].scripts.size(), size_t(kThreads / 2 * kEach));
    EXPECT_EQ(state.frames[u"side"].scripts.size(), size_t(kThreads / 2 * kEach));
    size_t pings = 0;
    for (const std::string& name : host->Names()) {
        pings += name.rfind("PageCall Ping", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(pings, size_t(kThreads * kEach));
}

}  // namespace
}  // namespace browser_testing
