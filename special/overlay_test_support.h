// A fixture for the in-game overlay's objects: an HTML dialog whose page opens overlay objects,
// layers and in-game pages by window name, over a main dialog, with the overlay component's and
// the browser component's stand-ins registered. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/pipes/pipe_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/browser/browser_defaults.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "htmlui/page_dialog_test_support.h"
#include "special/haldor_overlay_layer.h"

namespace overlay_objects_testing {

// A page's browser that runs nothing and records, under its own lock, the window messages and
// the scripts it is given from any thread. Every other operation is refused.
class LockedRecordingBrowser final : public CefBrowserDefaults {
public:
    struct Input {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Input&) const = default;
    };

    std::vector<Input> Inputs() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_inputs;
    }
    std::vector<std::u16string> Scripts() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_scripts;
    }
    std::vector<std::u16string> TakeScripts() {
        std::lock_guard<std::mutex> hold(m_lock);
        return std::exchange(m_scripts, {});
    }

    HRESULT SendInput(DWORD, UINT message, WPARAM wParam, LPARAM lParam, LONG) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_inputs.push_back(Input{message, wParam, lParam});
        return S_OK;
    }
    HRESULT ExecuteScriptInFrame(BSTR script, BSTR) override { return ExecuteScript(script); }
    HRESULT ExecuteScript(BSTR script) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_scripts.emplace_back(script, SysStringLen(script));
        return S_OK;
    }

private:
    std::mutex m_lock;
    std::vector<Input> m_inputs;
    std::vector<std::u16string> m_scripts;
};

inline constexpr const WCHAR* kOverlayPage = u"https://pages.test/hud.html";

class OverlayObjectsTest : public page_dialog_testing::PageDialogTest {
protected:
    void SetUp() override {
        companions_testing::ResetCompanions();
        PageDialogTest::SetUp();
        ASSERT_EQ(RegisterCompanionClasses(), S_OK);
        // The in-game pages' pipes are named after it: no other test process serves them.
        CString name = applicationName;
        ASSERT_EQ(mainDialog().DispatchProperty(u"tovrel:appname", name, false, 255), S_OK);
    }
    void TearDown() override {
        mainDialog().ReleaseInGameOverlays();
        PageDialogTest::TearDown();
        EXPECT_EQ(companions_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(companions_testing::LiveObjects().Describe());
        companions_testing::ResetCompanions();
    }

    // The dialog's page opens `url` in the window `name`; the new browser when it was taken.
    ComPtr<ICefBrowser> OpenWindow(const std::u16string& name,
                                   const std::u16string& url = kOverlayPage) {
        browser_testing::NewWindowOutcome outcome = page->OpenWindow(url, name).get();
        EXPECT_TRUE(outcome.status == S_OK || outcome.status == S_FALSE) << outcome.status;
        return outcome.status == S_OK ? outcome.adopted : nullptr;
    }
    // The page shown by a browser a window was opened with.
    static std::shared_ptr<browser_testing::TestPage> PageIn(ICefBrowser* browser) {
        return browser_testing::PageOf(browser);
    }
    // The overlay object of slot 0 ("overlay") or 1 ("overlaym").
    ComPtr<CHaldorOverlayLayer> Overlay(int slot) {
        CAutoLock lock(&mainDialog().m_overlayWindows.lock);
        return mainDialog().m_overlayWindows.pages[slot];
    }
    ComPtr<CHaldorOverlayLayer> Layer(int slot, const CString& name) {
        const ComPtr<CHaldorOverlayLayer> overlay = Overlay(slot);
        if (!overlay) {
            return nullptr;
        }
        CAutoLock lock(&mainDialog().m_overlayWindows.lock);
        const auto found = overlay->m_layers.find(name);
        return found != overlay->m_layers.end() ? found->second : nullptr;
    }

    const CString applicationName{pipe_testing::ProcessOwnName(u"HaldorTest").c_str()};

    static std::vector<browser_testing::PageValue> Texts(std::vector<std::u16string> texts) {
        std::vector<browser_testing::PageValue> values;
        for (std::u16string& text : texts) {
            values.push_back(browser_testing::PageValue::Text(std::move(text)));
        }
        return values;
    }
};

}  // namespace overlay_objects_testing
