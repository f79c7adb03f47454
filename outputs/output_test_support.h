// Test support for outputs: a main dialog with scenes and a render engine of the stand-in
// (SceneUsersTest), output records entered in its maps with the compositions the dialog gives
// them, and layouts to ask for. Teardown lets every output go before the engine is checked for
// objects left behind.
#pragma once

#include "outputs/output_entry.h"
#include "outputs/streaming_output_set.h"
#include "scenes/scene_test_support.h"

class OutputsTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        dialog.m_settings.m_outputWidth = 1280;
        dialog.m_settings.m_outputHeight = 720;
    }

    void TearDown() override {
        dialog.m_outputs.clear();
        dialog.m_virtualCameraOutputs.clear();
        SceneUsersTest::TearDown();
    }

    // View 0's workspace at `width` x `height`, fitted "smart", no pad.
    static CZorvicStreamingOutputSet ViewLayout(INT width = 1920, INT height = 1080) {
        CZorvicStreamingOutputSet settings;
        settings.sourceId = u"workspace_wm-0";
        settings.width = width;
        settings.height = height;
        settings.aspectMode = u"smart";
        return settings;
    }

    // Asks the dialog for a composition of `settings` for an output `name` and, when that
    // succeeds, enters the output into `outputs` (the outputs map by default).
    HRESULT AddOutput(const CString& name, const CZorvicStreamingOutputSet& settings,
                      OutputMap* outputs = nullptr) {
        OutputEntry entry;
        entry.channelName = name;
        const HRESULT hr = dialog.UpdateOutputComposition(&entry.composition, settings);
        if (SUCCEEDED(hr)) {
            (outputs != nullptr ? *outputs : dialog.m_outputs)[name] = entry;
        }
        return hr;
    }

    // The composition the output `name` of the outputs map holds; none without that output.
    CZorvicStreamingOutput* CompositionOf(const CString& name) {
        const auto found = dialog.m_outputs.find(name);
        return found != dialog.m_outputs.end() ? found->second.composition.Get() : nullptr;
    }

    // A composition of `settings` made for the dialog, held once, not in any map.
    CompositionRef NewComposition(const CZorvicStreamingOutputSet& settings) {
        ComPtr<CZorvicStreamingOutput> made;
        EXPECT_EQ(CreateStreamingOutput(made.GetAddressOf()), S_OK);
        static_cast<CZorvicStreamingOutputSet&>(*made) = settings;
        made->m_owner = &dialog;
        return CompositionRef(made.Get());
    }

    // The description the engine holds for the object `id`; empty when it has none.
    std::u16string EngineDescription(const CString& id) {
        return hooks->Description(std::u16string(id.GetString())).value_or(u"");
    }
};
