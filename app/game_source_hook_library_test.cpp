#include "app/game_source_hook_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/gamehook/game_source_hook_testing.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/modules.h"

namespace {

// The library as start-up finds it beside an executable in `folder`.
class GameSourceHookLibraryTest : public ::testing::Test {
protected:
    CString ModulePathIn(const std::filesystem::path& folder) const {
        return CString((folder / "haldor").u16string().c_str());
    }
    void Place(const char* built, const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(built, folder / "ZorvicGameSource64.so");
    }

    haldor::testing::TemporaryFolder folder_;
};

// Every entry point is found: the library counts as loaded, once; later loads answer the first
// outcome without looking again.
TEST_F(GameSourceHookLibraryTest, ALibraryWithItsSevenEntryPointsLoads) {
    Place(HALDOR_GAME_HOOK_LIBRARY, folder_.path() / "complete");
    GameSourceHookLibrary library;
    EXPECT_TRUE(LoadGameSourceHookLibrary(library, ModulePathIn(folder_.path() / "complete")));
    EXPECT_EQ(library.state, 1);
    for (const void* entry : {reinterpret_cast<const void*>(library.initDirectX8),
                              reinterpret_cast<const void*>(library.initDirectX9),
                              reinterpret_cast<const void*>(library.initDirectX10),
                              reinterpret_cast<const void*>(library.initDirectX12),
                              reinterpret_cast<const void*>(library.install),
                              reinterpret_cast<const void*>(library.uninstall),
                              reinterpret_cast<const void*>(library.setMasterProcess)}) {
        EXPECT_NE(entry, nullptr);
    }
    const auto take = reinterpret_cast<GameSourceTakeJournalFunction>(
        GetProcAddress(library.module, kGameSourceTakeJournalExport));
    ASSERT_NE(take, nullptr);
    TakeGameSourceHookJournal(take);
    library.setMasterProcess(4242);
    library.initDirectX9(1);
    EXPECT_EQ(TakeGameSourceHookJournal(take),
              (std::vector<std::string>{"SetMasterProcess 4242", "InitDirectX9 1"}));
    EXPECT_TRUE(LoadGameSourceHookLibrary(library, ModulePathIn(folder_.path() / "none")));
}

// A library without one of its entry points stays loaded but counts as failed; no library at
// all fails too.
TEST_F(GameSourceHookLibraryTest, AnIncompleteOrMissingLibraryFails) {
    Place(HALDOR_INCOMPLETE_GAME_HOOK_LIBRARY, folder_.path() / "incomplete");
    GameSourceHookLibrary incomplete;
    EXPECT_FALSE(
        LoadGameSourceHookLibrary(incomplete, ModulePathIn(folder_.path() / "incomplete")));
    EXPECT_EQ(incomplete.state, 0);
    EXPECT_NE(incomplete.module, nullptr);
    EXPECT_EQ(incomplete.install, nullptr);
    EXPECT_NE(incomplete.uninstall, nullptr) << "the entry points after it are looked up too";

    GameSourceHookLibrary missing;
    EXPECT_FALSE(LoadGameSourceHookLibrary(missing, ModulePathIn(folder_.path() / "none")));
    EXPECT_EQ(missing.state, 0);
    EXPECT_EQ(missing.module, nullptr);
}

}  // namespace
