#include "app/companion_registration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engines/audio/audio_engine.h"
#include "engines/browser/browser_component.h"
#include "engines/companions/companion_interfaces.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/render_engine.h"
#include "engines/render/render_engine_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_testing.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"

namespace {

class CompanionRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { com_testing::ResetComClassTable(); }
    void TearDown() override {
        com_testing::ResetComClassTable();
        haldor::devices::testing::ResetDeviceCatalogue();
        // The program's registration chose real encoding and engines without journals; later
        // tests keep the journals.
        media_graph_testing::ResetMediaGraphHooks();
        SetRenderEngineJournal(true);
    }

    haldor::testing::TemporaryFolder folder_;
    const std::filesystem::path& home_ = folder_.path();
    // The per-user folder of this test's program, given back when the test ends.
    haldor::environment::testing::ScopedVariable haldorHome_{"HALDOR_HOME", home_.string()};
};

TEST_F(CompanionRegistrationTest, EveryCompanionIsCreatableByClassIdAfterStartUp) {
    std::string catalogueError;
    ASSERT_EQ(RegisterCompanionComponents(&catalogueError), S_OK);
    EXPECT_EQ(catalogueError, "");

    int index = 0;
    for (const CLSID& clsid :
         {CLSID_RenderEngine, CLSID_JXMediaGraph, CLSID_JXMediaGraphFileA, CLSID_JXMediaGraphFileB,
          CLSID_ZorvicAudioEngine, CLSID_CefBrowserManager, CLSID_ZorvicProcessId,
          CLSID_SystemDeviceEnum, CLSID_MMDeviceEnumerator}) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, uuidof<IUnknown>(),
                                   reinterpret_cast<void**>(object.GetAddressOf())),
                  S_OK)
            << "class " << index;
        EXPECT_TRUE(object);
        ++index;
    }
}

TEST_F(CompanionRegistrationTest, TheProgramsRenderEnginesKeepNoJournal) {
    std::string catalogueError;
    ASSERT_EQ(RegisterCompanionComponents(&catalogueError), S_OK);
    ComPtr<IRenderEngine> engine;
    ASSERT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                               reinterpret_cast<void**>(engine.GetAddressOf())),
              S_OK);
    auto hooks = render_testing::RenderEngineHooks::Of(engine.Get());
    ASSERT_TRUE(hooks.has_value());
    ASSERT_EQ(engine->SetBoolProperty(u"objtype\\tobii\\active", 1), S_OK);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    EXPECT_EQ(hooks->Journal().Size(), 0u);
}

TEST_F(CompanionRegistrationTest, AnUnusableCatalogueFileKeepsTheBuiltInOneAndSaysWhy) {
    haldor::devices::SetCatalogue({});
    std::ofstream(home_ / "devices.json") << "{\"devices\": [ {\"nmae\": 1} ]}";
    std::string catalogueError;
    ASSERT_EQ(RegisterCompanionComponents(&catalogueError), S_OK);
    EXPECT_NE(catalogueError, "");
    EXPECT_FALSE(haldor::devices::GetCatalogue().devices.empty());
}

}  // namespace
