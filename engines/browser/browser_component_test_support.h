// Test support for the browser component's tests and for host tests that drive it: a fixture
// that registers the component and checks that every object of it is gone after each test, a
// host callback that records what reached it, and a syntax check of generated scripts.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engines/browser/browser_component_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/child_process_test_support.h"
#include "platform/text/convert.h"

namespace browser_testing {

class BrowserComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
    }
    void TearDown() override {
        ResetHooks();
        EXPECT_EQ(LiveObjects().Count(), 0u)
            << "left alive: " << ::testing::PrintToString(LiveObjects().Describe());
    }

    // A browser from a fresh, initialised manager, not yet created.
    static ComPtr<ICefBrowser> NewBrowser() {
        ComPtr<ICefBrowserManager> manager;
        ComPtr<ICefBrowser> browser;
        if (SUCCEEDED(CoCreateInstance(CLSID_CefBrowserManager, nullptr, CLSCTX_ALL,
                                       uuidof<ICefBrowserManager>(),
                                       reinterpret_cast<void**>(manager.GetAddressOf()))) &&
            SUCCEEDED(manager->Initialize(nullptr))) {
            manager->CreateBrowser(browser.GetAddressOf());
        }
        EXPECT_TRUE(browser) << "no browser from the component";
        return browser;
    }

    // A browser created from `configuration`, by default its own default configuration.
    static ComPtr<ICefBrowser> NewCreatedBrowser(std::u16string configuration = {}) {
        ComPtr<ICefBrowser> browser = NewBrowser();
        if (!browser) {
            return browser;
        }
        BSTR text = nullptr;
        if (configuration.empty()) {
            browser->GetConfiguration(&text);
        } else {
            text = SysAllocStringLen(configuration.data(), UINT(configuration.size()));
        }
        EXPECT_EQ(browser->Create(text), S_OK);
        SysFreeString(text);
        return browser;
    }
};

inline bool NodeAvailable() {
    static const bool available = haldor::testing::RunProgram({"node", "--version"}).exitCode == 0;
    return available;
}

// Checks that `script` parses as JavaScript, with Node.js; skips the test where it is absent.
inline void ExpectValidJavaScript(const std::u16string& script) {
    if (!NodeAvailable()) {
        GTEST_SKIP() << "Node.js is not installed; script syntax not checked";
    }
    const haldor::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "script_check.js";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << Utf16ToUtf8(script);
    }
    const haldor::testing::ProgramResult check = haldor::testing::RunProgram(
        {"node", "--check", file.string()}, {.mergeStandardError = true});
    std::filesystem::remove(file);
    EXPECT_EQ(check.exitCode, 0) << "not valid JavaScript: " << Utf16ToUtf8(script) << "\n"
                                 << check.output;
}

}  // namespace browser_testing
