// Tests of the component on the machine's headless Chromium: one browser process serves every
// test of a program (started by the first manager, ended after the last test), and each test
// opens its own pages in it, with a recording host. Waits are bounded by real time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engines/browser/browser_component_testing.h"
#include "engines/browser/chromium/browser_process.h"
#include "engines/browser/owned_bstr.h"
#include "engines/browser/recording_host_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/class_table.h"
#include "platform/text/convert.h"

namespace haldor::chromium::testing {

// The component's configuration of an offscreen page of `width` by `height`, transparent where it
// paints nothing unless a background is given.
inline std::u16string OffscreenPage(LONG width, LONG height, bool transparent = true,
                                    int frameRate = 30) {
    return u"<configuration windowless_frame_rate=\"" + Utf8ToUtf16(std::to_string(frameRate)) +
           u"\" background_color=\"16777215\"><window type=\"offscreen\" transparent=\"" +
           (transparent ? u"1" : u"0") + u"\" cx=\"" + Utf8ToUtf16(std::to_string(width)) +
           u"\" cy=\"" + Utf8ToUtf16(std::to_string(height)) + u"\"/></configuration>";
}

// B, G, R, A of the pixel at (x, y) of a BGRA frame `width` wide.
struct Pixel {
    BYTE b = 0, g = 0, r = 0, a = 0;
};
inline Pixel PixelAt(const std::vector<BYTE>& frame, LONG width, LONG x, LONG y) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    if (frame.size() < at + 4) {
        return {};
    }
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

class ChromiumEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetBrowserEngine(BrowserEngine::Chromium);
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_FALSE(InstalledBrowserPath().empty())
            << "chromium-headless-shell is not installed (scripts/setup installs it)";
        ASSERT_EQ(CoCreateInstance(CLSID_CefBrowserManager, nullptr, CLSCTX_ALL,
                                   uuidof<ICefBrowserManager>(),
                                   reinterpret_cast<void**>(manager_.GetAddressOf())),
                  S_OK);
        ASSERT_EQ(manager_->Initialize(nullptr), S_OK);
    }
    static void TearDownTestSuite() {
        if (manager_) {
            manager_->Shutdown();
        }
        manager_.Reset();
        SetBrowserEngine(BrowserEngine::Scripted);
    }

    void TearDown() override {
        for (ComPtr<ICefBrowser>& browser : browsers_) {
            browser->SetCallback(nullptr);
            browser->SetRenderCallback(nullptr);
        }
        browsers_.clear();
    }

    // A created browser whose page and frames go to `host`.
    ComPtr<ICefBrowser> Open(browser_testing::RecordingHost* host,
                             const std::u16string& configuration) {
        ComPtr<ICefBrowser> browser;
        EXPECT_EQ(manager_->CreateBrowser(browser.GetAddressOf()), S_OK);
        if (!browser) {
            return browser;
        }
        browser->SetCallback(host);
        browser->SetRenderCallback(host);
        OwnedBstr text(configuration);
        EXPECT_EQ(browser->Create(text.Get()), S_OK);
        browsers_.push_back(browser);
        return browser;
    }

    static void Load(ICefBrowser* browser, const std::u16string& base, const std::u16string& html) {
        OwnedBstr address(base);
        OwnedBstr text(html);
        EXPECT_EQ(browser->LoadString(address.Get(), text.Get()), S_OK);
    }

    static void Run(ICefBrowser* browser, const std::u16string& script) {
        OwnedBstr text(script);
        EXPECT_EQ(browser->ExecuteScript(text.Get()), S_OK);
    }

    // Waits until the host heard an event that starts with `prefix`; what it heard otherwise
    // goes into the failure.
    static ::testing::AssertionResult Heard(const browser_testing::RecordingHost& host,
                                            const std::string& prefix) {
        const bool heard = haldor::testing::WaitUntil([&] {
            const std::vector<std::string> names = host.Names();
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
        });
        if (heard) {
            return ::testing::AssertionSuccess();
        }
        std::string all;
        for (const std::string& name : host.Names()) {
            if (name.rfind("Paint ", 0) != 0) {
                all += "\n  " + name;
            }
        }
        return ::testing::AssertionFailure() << "not heard: " << prefix << "; heard:" << all;
    }

    // Waits until the host's newest frame satisfies `check`.
    template <class Check>
    static bool FrameShows(const browser_testing::RecordingHost& host, Check check) {
        return haldor::testing::WaitUntil([&] { return check(host.LastFrame()); });
    }

    static ComPtr<ICefBrowserManager> manager_;
    std::vector<ComPtr<ICefBrowser>> browsers_;
};

inline ComPtr<ICefBrowserManager> ChromiumEngineTest::manager_;

}  // namespace haldor::chromium::testing
