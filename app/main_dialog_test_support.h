// For the main dialog's construction and teardown tests: a fresh per-user folder (registry
// database), runtime folder (instance mutexes) and executable folder (effect files) for each
// test, and the dialog made the way start-up makes it. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/main_dialog.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/registry/registry_testing.h"

// The running dialog's timers, by id, as tests fire them through OnTimer.
inline constexpr UINT_PTR kMediaTimer = 101;
inline constexpr UINT_PTR kDeviceHealthTimer = 105;
inline constexpr UINT_PTR kScreenTimer = 106;
inline constexpr UINT_PTR kReplayTimer = 107;
inline constexpr UINT_PTR kRawInputTimer = 108;

class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(RuntimeFolder());
        std::filesystem::permissions(RuntimeFolder(), std::filesystem::perms::owner_all);
        registry_testing::ReopenDatabase();
        ASSERT_EQ(registry_testing::ResetToEmptyDatabase(), ERROR_SUCCESS);
        module_testing::SetExecutableFolder(folder_.path().u16string());
    }
    void TearDown() override {
        module_testing::ResetExecutableFolder();
        haldor::devices::testing::ResetDeviceCatalogue();
        com_testing::ResetComClassTable();
        registry_testing::ReopenDatabase();
    }

    std::filesystem::path RuntimeFolder() const { return folder_.path() / "run"; }

    // The dialog as start-up makes it; `result` keeps its sentinel unless a step fails.
    std::unique_ptr<CHaldorDlg> Construct(DWORD optionWord = kInitialOptionWord,
                                          const WCHAR* customChannel = nullptr) {
        result = kUntouched;
        return std::make_unique<CHaldorDlg>(nullptr, nullptr, optionWord, customChannel, &result,
                                            nullptr);
    }

    static constexpr HRESULT kUntouched = 0x12345;
    HRESULT result = kUntouched;
    haldor::testing::TemporaryFolder folder_;
    haldor::environment::testing::ScopedVariable home_{"HALDOR_HOME", folder_.path().string()};
    haldor::environment::testing::ScopedVariable runtime_{"XDG_RUNTIME_DIR",
                                                          (folder_.path() / "run").string()};
};

// A graph of the media-graph engine, made through the class table as the dialog makes its
// graphs (the engine's classes must be registered).
inline ComPtr<IJXMediaGraph> NewMediaGraph() {
    ComPtr<IJXMediaGraph> graph;
    EXPECT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                               reinterpret_cast<void**>(graph.GetAddressOf())),
              S_OK);
    return graph;
}
