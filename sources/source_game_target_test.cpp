// A game source finding its game when it is created: the look-up over the owner's running
// games, the exception options and the launcher it remembers, and the capture options pushed
// to its render object.
#include <gtest/gtest.h>

#include <string>

#include "app/main_dialog.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "platform/kernel/process_table_testing.h"
#include "sources/game_capture_targets.h"
#include "sources/source_render_test_support.h"

namespace source_game_target_test {

constexpr DWORD kLauncherPid = 910;
constexpr DWORD kGamePid = 911;

class SourceGameTargetTest : public SourceOnRenderEngineTest {
protected:
    void SetUp() override {
        SourceOnRenderEngineTest::SetUp();
        process_testing::SetFakeProcesses({
            {.id = kLauncherPid, .imagePath = u"\\Device\\HarddiskVolume1\\Store\\Launcher.exe"},
            {.id = kGamePid,
             .imagePath = u"\\Device\\HarddiskVolume1\\Games\\Quest\\Game.exe",
             .parentId = kLauncherPid},
        });
        CZorvicGameSourceXML_src game;
        game.pid = kGamePid;
        game.handle = 77;
        game.GapiType = u"dx11";
        dialog.m_gameSourceList.sources = {game};
        source->type = SOURCE_KIND_GAME;
        source->item = u"<src imagename=\"game.exe\" replace=\"pic.png\" />";
    }
    void TearDown() override {
        source->Unload();
        source->CloseLauncher();
        process_testing::ResetProcesses();
        SourceOnRenderEngineTest::TearDown();
    }
};

TEST_F(SourceGameTargetTest, CreationFindsTheGameItsOptionsAndItsLauncher) {
    ASSERT_EQ(dialog.m_gameSourceExtraConfigurationTree.Parse(
                  u"root={Options={clwndfilter=class:Game},"
                  u"ExceptionList={folder=games\\quest{renderfix=5}}}"),
              S_OK);
    dialog.m_settings.m_gameSourceRelatedParents = u"launcher.exe";
    ASSERT_EQ(source->Create(), S_OK);
    EXPECT_EQ(source->resolvedTarget.pid, kGamePid);
    EXPECT_EQ(source->matchScore, kGameMatchExactName);
    EXPECT_EQ(source->gameCaptureOptions.renderfix, 5);
    EXPECT_EQ(source->gameCaptureOptions.clwndfilter, u"class:Game");
    EXPECT_EQ(Value(u"params\\gsrenderfix"), "5");
    EXPECT_EQ(Value(u"params\\gswndfilter"), "class:Game");
    EXPECT_EQ(source->launcherProcessId, kLauncherPid);
    EXPECT_NE(source->launcherHandle, nullptr);

    // Unloading forgets the options.
    source->Unload();
    EXPECT_EQ(source->gameCaptureOptions.renderfix, 0);
    EXPECT_EQ(source->gameCaptureOptions.clwndfilter, u"");
}

// A game whose image path cannot be read still takes the defaults of the extra configuration;
// only the exceptions, which match paths, pass it by.
TEST_F(SourceGameTargetTest, AGameOfUnreadablePathTakesTheDefaultOptions) {
    process_testing::SetFakeProcesses({{.id = kLauncherPid, .imagePath = u"\\Device\\x.exe"}});
    // Named by its process alone, as no path of it can be read.
    source->item = u"<src pid=\"911\" />";
    ASSERT_EQ(dialog.m_gameSourceExtraConfigurationTree.Parse(
                  u"root={Options={clwndfilter=class:Game,renderfix=2},"
                  u"ExceptionList={img=game.exe{renderfix=5}}}"),
              S_OK);
    ASSERT_EQ(source->Create(), S_OK);
    EXPECT_EQ(source->resolvedTarget.pid, kGamePid);
    EXPECT_EQ(source->gameCaptureOptions.renderfix, 2);
    EXPECT_EQ(source->gameCaptureOptions.clwndfilter, u"class:Game");
    EXPECT_EQ(Value(u"params\\gswndfilter"), "class:Game");
}

TEST_F(SourceGameTargetTest, AGameThatDoesNotRunLeavesAnEmptyTarget) {
    dialog.m_gameSourceList.sources.clear();
    source->item = u"<src imagename=\"game.exe\" gsrenderfix=\"3\" />";
    ASSERT_EQ(source->Create(), S_OK);
    EXPECT_EQ(source->matchScore, 0);
    EXPECT_EQ(source->resolvedTarget.pid, 0u);
    EXPECT_EQ(Value(u"params\\gsrenderfix"), "3");
}

TEST_F(SourceGameTargetTest, TheFullCaptureOptionsGoThroughTheCompanion) {
    ASSERT_EQ(RegisterCompanionClasses(), S_OK);
    companions_testing::Journal().Clear();
    dialog.m_settings.m_outputWidth = 1280;
    dialog.m_settings.m_outputHeight = 720;
    ASSERT_EQ(source->Create(), S_OK);
    source->GameCapShowMouse = 0;
    source->GameCapEnc = 1;
    EXPECT_EQ(source->ApplyGameCaptureParams(1), S_OK);
    EXPECT_EQ(Value(u"params\\showmouse"), "0");
    std::vector<std::string> sets;
    for (const JournalEntry& entry : companions_testing::Journal().EntriesOf("SetInt")) {
        sets.push_back(entry.arguments);
    }
    // No item shows the source: the ideal size is 0 x 0.
    EXPECT_EQ(sets, (std::vector<std::string>{"params\\surfacesharing,0", "params\\gsencode,1",
                                              "params\\idealwidth,0", "params\\idealheight,0"}));
    EXPECT_EQ(hooks->Journal().EntriesOf("SetCompanion").size(), 1u);

    source->type = SOURCE_KIND_PICTURE;
    EXPECT_EQ(source->ApplyGameCaptureParams(1), 1);
}

}  // namespace source_game_target_test
