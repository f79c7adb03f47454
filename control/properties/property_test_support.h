// Shared by the property tests: a dialog with a shell page that records the scripts the
// notification queue runs in it, reads and writes through the dialog's entry points, and a
// render engine stand-in for the keys that drive it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/events/app_event_queue.h"
#include "control/events/shell_page_test_support.h"
#include "control/properties/property_call.h"
#include "engines/render/render_engine.h"
#include "engines/render/render_engine_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_testing.h"

struct PropertyRead {
    HRESULT result;
    std::u16string value;  // empty when the read failed
};

inline PropertyRead ReadProperty(CHaldorDlg& dialog, const WCHAR* key, UINT level = kTrustFull) {
    BSTR value = nullptr;
    const HRESULT hr = dialog.GetProperty(key, &value, level);
    PropertyRead read{hr, value != nullptr ? std::u16string(value, SysStringLen(value)) : u""};
    SysFreeString(value);
    return read;
}

// A key written with a value and what reading it gives afterwards.
struct WrittenKey {
    const WCHAR* key;
    const WCHAR* written;
    const WCHAR* read;
};

class PropertyTest : public ::testing::Test {
protected:
    PropertyTest() { dialog.m_appEventQueue.SetPageHost(&page); }
    ~PropertyTest() override { dialog.m_appEventQueue.SetPageHost(nullptr); }

    PropertyRead Read(const WCHAR* key, UINT level = kTrustFull) {
        return ReadProperty(dialog, key, level);
    }
    HRESULT Write(const WCHAR* key, const WCHAR* value, UINT level = kTrustFull) {
        return dialog.SetProperty(key, value, level);
    }
    // Each key in turn written and read back at full trust, and refused both ways one level
    // below it.
    void ExpectWrittenAndReadAtFullTrust(std::initializer_list<WrittenKey> keys) {
        for (const WrittenKey& key : keys) {
            SCOPED_TRACE(CStringA(key.key).GetString() + std::string(" = ") +
                         CStringA(key.written).GetString());
            ASSERT_EQ(Write(key.key, key.written), S_OK);
            EXPECT_EQ(Read(key.key).value, key.read);
            EXPECT_EQ(Read(key.key, kTrustFull - 1).result, E_ACCESSDENIED);
            EXPECT_EQ(Write(key.key, key.written, kTrustFull - 1), E_ACCESSDENIED);
        }
    }

    CHaldorDlg dialog;
    RecordingShellPage page;
};

// The dialog holds a render engine, as once rendering is set up.
class PropertyTestWithEngine : public PropertyTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        hooks = render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get());
        ASSERT_TRUE(hooks.has_value());
    }
    void TearDown() override {
        hooks.reset();
        dialog.m_transitionsList.entries.clear();
        dialog.m_edgeEffectsList.entries.clear();
        dialog.m_effectsList.entries.clear();
        dialog.m_renderEngine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
        com_testing::ResetComClassTable();
    }

    std::optional<render_testing::RenderEngineHooks> hooks;
};
