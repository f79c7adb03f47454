// Game look-ups against a set list of running games, over a fake process table (image paths
// and parents) and, for the chat program's profiles, windows of other programs.
#include "sources/game_capture_targets.h"

#include <gtest/gtest.h>

#include "common/xml/serialize_node_testing.h"

#include <string>
#include <vector>

#include "platform/kernel/process_table_testing.h"
#include "platform/ui/ui_testing.h"

namespace {

constexpr char16_t kVolume[] = u"\\Device\\HarddiskVolume1";

std::u16string DevicePath(const std::u16string& path) {
    return kVolume + path;
}

CZorvicGameSourceXML_src Game(DWORD pid, const WCHAR* api = u"dx11", UINT64 handle = 5) {
    CZorvicGameSourceXML_src game;
    game.pid = pid;
    game.GapiType = api;
    game.handle = handle;
    return game;
}

class GameTargetTest : public ::testing::Test {
protected:
    void TearDown() override { process_testing::ResetProcesses(); }

    // The best score of `description` over `games`, and the chosen pid.
    INT Score(const CString& description, DWORD launcher = 0) {
        renderfix = 0;
        filter.Empty();
        chosen = CZorvicGameSourceXML_src();
        return FindGameSourceTarget(games, description, chosen, renderfix, filter, launcher);
    }

    CZorvicGameSourceXML games;
    CZorvicGameSourceXML_src chosen;
    INT renderfix = 0;
    CString filter;
};

TEST(MatchWildcardTest, FollowsTheWildcardRules) {
    struct Case {
        const WCHAR* text;
        const WCHAR* pattern;
        bool matches;
    };
    const Case cases[] = {
        {u"game.exe", u"game.exe", true},
        {u"game.exe", u"g?me.exe", true},
        {u"game.ex", u"game.ex?", false},
        {u"game.exe", u"*", true},
        {u"", u"*", true},
        {u"", u"?", false},
        {u"game.exe", u"**.exe", true},
        {u"game.exe", u"game*", true},
        {u"game.exe", u"*game.exe*", true},
        {u"game.exe.bak", u"*.exe", false},
        {u"aXbXc", u"a*b*c", true},
        {u"abcbd", u"a*bd", true},
        {u"abc", u"ab", false},
        {u"ab", u"abc", false},
        {u"a*c", u"a?c", true},
        {u"Game.exe", u"game.exe", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.matches)
            << Narrow(CString(c.text)) << " " << Narrow(CString(c.pattern));
    }
}

TEST(MatchWildcardTest, AStarHeavyPatternEndsAtOnce) {
    // Tried again at every position for every star, this pair would take exponential time.
    CString pattern;
    for (int star = 0; star < 20000; ++star) {
        pattern += u"*a";
    }
    pattern += u"*b";
    const CString text(std::u16string(32768, u'a').c_str());
    EXPECT_FALSE(MatchWildcard(text, pattern));
    EXPECT_TRUE(MatchWildcard(text + u"b", pattern));
}

TEST_F(GameTargetTest, ScoresNamesPathsAndWildcardsWhateverTheirCase) {
    process_testing::SetFakeProcesses({
        {.id = 21, .imagePath = DevicePath(u"\\Games\\Quest\\Game.exe")},
    });
    games.sources = {Game(21)};
    struct Case {
        const WCHAR* imageName;
        INT score;
    };
    const Case cases[] = {
        {u"GAME.EXE", kGameMatchExactName},
        {u"\\device\\harddiskvolume1\\games\\quest\\game.exe", kGameMatchExactName},
        {u"\\device\\harddiskvolume2\\old\\game.exe", kGameMatchMoved},
        {u"*\\quest\\*.exe", kGameMatchExactName},
        {u"g?me.*", kGameMatchExactName},
        {u"\\elsewhere\\*\\game.exe", 0},
        {u"other.exe|game.exe", kGameMatchExactName},
        {u"other.exe||", 0},
        {u"mygame.exe", 0},
    };
    for (const Case& c : cases) {
        CString description;
        description.Format(u"<src imagename=\"%s\" />", c.imageName);
        EXPECT_EQ(Score(description), c.score) << Narrow(CString(c.imageName));
    }
}

TEST_F(GameTargetTest, TheStoredProcessInterfaceAndHandleAddTheirBits) {
    process_testing::SetFakeProcesses({
        {.id = 21, .imagePath = DevicePath(u"\\games\\game.exe")},
        {.id = 22, .imagePath = DevicePath(u"\\games\\other.exe")},
    });
    games.sources = {Game(22, u"dx11", 5), Game(21, u"dx11", 5)};
    // Without image patterns only the stored process scores.
    EXPECT_EQ(Score(u"<src pid=\"21\" GapiType=\"dx11\" handle=\"5\" />"),
              kGameMatchSameProcess + kGameMatchSameApi + kGameMatchSameHandle);
    EXPECT_EQ(chosen.pid, 21u);
    EXPECT_EQ(Score(u"<src pid=\"21\" GapiType=\"gl\" handle=\"5\" />"), kGameMatchSameProcess);
    // No stored interface: an equal handle still counts.
    EXPECT_EQ(Score(u"<src pid=\"21\" handle=\"5\" />"),
              kGameMatchSameProcess + kGameMatchSameHandle);
    EXPECT_EQ(Score(u"<src pid=\"21\" imagename=\"game.exe\" handle=\"6\" />"),
              kGameMatchExactName + kGameMatchSameProcess);
    EXPECT_EQ(Score(u"<src pid=\"99\" />"), 0);
}

TEST_F(GameTargetTest, EqualScoresKeepTheEarlierGame) {
    process_testing::SetFakeProcesses({
        {.id = 31, .imagePath = DevicePath(u"\\a\\game.exe")},
        {.id = 32, .imagePath = DevicePath(u"\\b\\game.exe")},
    });
    games.sources = {Game(31), Game(32)};
    EXPECT_EQ(Score(u"<src imagename=\"game.exe\" />"), kGameMatchExactName);
    EXPECT_EQ(chosen.pid, 31u);
}

TEST_F(GameTargetTest, ADescendantOfTheLauncherBeatsANameMatch) {
    process_testing::SetFakeProcesses({
        {.id = 10, .imagePath = DevicePath(u"\\store\\launcher.exe")},
        {.id = 11, .imagePath = DevicePath(u"\\store\\worker.exe"), .parentId = 10},
        {.id = 12, .imagePath = DevicePath(u"\\store\\game\\bin.exe"), .parentId = 11},
        {.id = 13, .imagePath = DevicePath(u"\\other\\game.exe")},
    });
    games.sources = {Game(13), Game(12)};
    const CString description = u"<src imagename=\"game.exe\" />";
    EXPECT_EQ(Score(description, 10), kGameMatchRelated);
    EXPECT_EQ(chosen.pid, 12u);
    // Without a remembered launcher, the launcher's image names it: a process without a name
    // match scores by descent alone, a name match gets the launcher bit on top.
    const CString related =
        u"<src imagename=\"game.exe\" relatedparent=\"\\Device\\HarddiskVolume1\\Store\\"
        u"Launcher.exe\" />";
    games.sources = {Game(12)};
    EXPECT_EQ(Score(related), kGameMatchRelated);
    games.sources = {Game(13)};
    EXPECT_EQ(Score(related), kGameMatchRelated + kGameMatchExactName);
    // searchrelated 0 turns the launcher off.
    const CString unrelated =
        u"<src imagename=\"game.exe\" searchrelated=\"0\" relatedparent=\"x\" />";
    EXPECT_EQ(Score(unrelated), kGameMatchExactName);
}

TEST_F(GameTargetTest, ACyclicParentChainEndsTheLauncherSearch) {
    process_testing::SetFakeProcesses({
        {.id = 40, .imagePath = DevicePath(u"\\a.exe"), .parentId = 41},
        {.id = 41, .imagePath = DevicePath(u"\\b.exe"), .parentId = 40},
    });
    games.sources = {Game(40)};
    EXPECT_EQ(Score(u"<src imagename=\"x.exe\" />", 77), 0);
    EXPECT_EQ(Score(u"<src imagename=\"x.exe\" relatedparent=\"\\device\\none.exe\" />"), 0);
}

TEST_F(GameTargetTest, TheChatProgramNeedsAWindowOfItsProfileAndGetsItsOwnOptions) {
    process_testing::SetFakeProcesses({
        {.id = 900050, .imagePath = DevicePath(u"\\chat\\Skype.exe")},
        {.id = 900051, .imagePath = DevicePath(u"\\chat2\\skype.exe")},
    });
    games.sources = {Game(900050), Game(900051)};
    const CString description = u"<src imagename=\"skype.exe\" skypeprofile=\"work\" />";
    EXPECT_EQ(Score(description), 0);

    using haldor::ui::testing::ForeignWindow;
    HWND other = haldor::ui::testing::CreateForeignWindow(
        ForeignWindow{.className = u"tSkMainForm", .title = u"Skype - home", .processId = 900050});
    HWND work = haldor::ui::testing::CreateForeignWindow(ForeignWindow{
        .className = u"tSkMainForm", .title = u"Skype -  work ", .processId = 900051});
    EXPECT_GT(Score(description), 0);
    EXPECT_EQ(chosen.pid, 900051u);
    EXPECT_EQ(renderfix, 2);
    EXPECT_EQ(filter, u"class:TLiveConversation");
    haldor::ui::testing::DestroyForeignWindow(other);
    haldor::ui::testing::DestroyForeignWindow(work);
}

TEST_F(GameTargetTest, TheDescriptionsRenderFixServesWhenTheTargetSetsNone) {
    process_testing::SetFakeProcesses({{.id = 21, .imagePath = DevicePath(u"\\game.exe")}});
    games.sources = {Game(21)};
    EXPECT_GT(Score(u"<src imagename=\"game.exe\" gsrenderfix=\"3\" />"), 0);
    EXPECT_EQ(renderfix, 3);
    EXPECT_EQ(filter, u"");
    // Also when nothing matches.
    EXPECT_EQ(Score(u"<src imagename=\"none.exe\" gsrenderfix=\"4\" />"), 0);
    EXPECT_EQ(renderfix, 4);
}

TEST_F(GameTargetTest, ADescriptionThatDoesNotLoadChangesNothing) {
    games.sources = {Game(21)};
    renderfix = 7;
    filter = u"kept";
    for (const WCHAR* text : {u"not xml", u"<game pid=\"21\" />", u""}) {
        INT fix = 7;
        CString kept = u"kept";
        CZorvicGameSourceXML_src target;
        EXPECT_EQ(FindGameSourceTarget(games, text, target, fix, kept, 0), 0);
        EXPECT_EQ(fix, 7);
        EXPECT_EQ(kept, u"kept");
    }
}

TEST_F(GameTargetTest, WindowTargetsTakeTheNewestFrameAndTheLaterEntryOnATie) {
    CZorvicGameSourceXML_src first = Game(1), second = Game(2), third = Game(3);
    first.hwnd = second.hwnd = third.hwnd = 77;
    first.lastframets = 500;
    second.lastframets = 900;
    third.lastframets = 900;
    CZorvicGameSourceXML_src other = Game(4);
    other.hwnd = 78;
    other.lastframets = 5000;
    games.sources = {first, second, other, third};
    CZorvicGameSourceXML_src target;
    INT score = 0;
    EXPECT_EQ(FindGameWindowTarget(games, u"<screen hwnd=\"77\" wclient=\"1\" />", target, score),
              S_OK);
    EXPECT_EQ(target.pid, 3u);
    EXPECT_EQ(score, 900);

    target = CZorvicGameSourceXML_src();
    score = -1;
    for (const WCHAR* text :
         {u"<screen hwnd=\"77\" wclient=\"0\" />", u"<screen hwnd=\"0\" wclient=\"1\" />",
          u"<screen hwnd=\"79\" wclient=\"1\" />"}) {
        EXPECT_EQ(FindGameWindowTarget(games, text, target, score), S_FALSE);
        EXPECT_EQ(target.pid, 0u);
        EXPECT_EQ(score, -1);
    }
    EXPECT_LT(FindGameWindowTarget(games, u"<screen", target, score), 0);
}

TEST_F(GameTargetTest, ManyGamesAndALongPatternListCostLinearWork) {
    std::vector<process_testing::FakeProcess> processes;
    for (DWORD id = 1; id <= 300; ++id) {
        processes.push_back(
            {.id = id,
             .imagePath = DevicePath(u"\\games\\g" + std::u16string(200, u'x') + u".exe"),
             .parentId = id - 1});
        games.sources.push_back(Game(id));
    }
    process_testing::SetFakeProcesses(std::move(processes));
    CString imageNames;
    for (int piece = 0; piece < 200; ++piece) {
        imageNames += u"*y*y*y*.exe|";
    }
    CString description;
    description.Format(u"<src imagename=\"%s\" relatedparent=\"\\device\\none.exe\" />",
                       imageNames.GetString());
    EXPECT_EQ(Score(description), 0);
}

}  // namespace
