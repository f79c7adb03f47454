#include "special/game_capture_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "platform/clock/clock_testing.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/kernel/threads.h"
#include "platform/ui/ui_testing.h"

namespace game_capture_support_test {

class GameCaptureSupportTest : public ::testing::Test {
protected:
    void TearDown() override { process_testing::ResetProcesses(); }

    // The immersive-process test is looked up once, with the globals.
    GlobalObjectsScope globals;
};

// The pipe name carries the unique id and, for a store app, "Outbound"; a process that cannot be
// opened counts as a desktop one.
TEST_F(GameCaptureSupportTest, ThePipeNameTellsTheGameAndItsKind) {
    process_testing::SetFakeProcesses({{.id = 4242},
                                       {.id = 4343, .immersive = true},
                                       {.id = 4444, .limitedQueryOnly = true, .immersive = true}});
    struct Case {
        DWORD processId;
        const WCHAR* uniqueId;
        const WCHAR* name;
        BOOL immersive;
    };
    const Case cases[] = {
        {4242, u"", u"\\\\.\\pipe\\ZorvicGameSource_pid4242", FALSE},
        {4242, u"U", u"\\\\.\\pipe\\U_ZorvicGameSource_pid4242", FALSE},
        {4343, u"U", u"\\\\.\\pipe\\U_ZorvicGameSourceOutbound_pid4343", TRUE},
        {4343, u"", u"\\\\.\\pipe\\ZorvicGameSourceOutbound_pid4343", TRUE},
        // Opened for the limited query only.
        {4444, u"U", u"\\\\.\\pipe\\U_ZorvicGameSourceOutbound_pid4444", TRUE},
        // No such process.
        {4545, u"U", u"\\\\.\\pipe\\U_ZorvicGameSource_pid4545", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processId);
        CString name;
        BOOL immersive = -1;
        FormatGameSourcePipeName(name, immersive, c.processId, c.uniqueId);
        EXPECT_EQ(name, CString(c.name));
        EXPECT_EQ(immersive, c.immersive);
    }
}

TEST_F(GameCaptureSupportTest, MonitorRectanglesAreCollectedIntoTheListGiven) {
    haldor::ui::testing::SetMonitors(
        {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, u"one", 96, true},
         {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, u"two", 96, false}});
    std::vector<RECT> rects;
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, CollectMonitorRectProc,
                                    reinterpret_cast<LPARAM>(&rects)));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].left, 1920);
    EXPECT_EQ(rects[1].right, 3200);
    RECT rect{};
    EXPECT_FALSE(CollectMonitorRectProc(nullptr, nullptr, &rect, 0)) << "no list stops it";
    haldor::ui::testing::SetMonitors({});
}

// The running games as the callers ask for them: none while game capture is off, the program's
// own process only when it lets it in, and recent ones by the age of their last frame, across
// the tick count's wrap.
TEST_F(GameCaptureSupportTest, TheGameListIsFilteredByCaptureSelfAndRecency) {
    // The tick count has just wrapped: it reads 1000.
    haldor::ManualClock clock{0x100000000ull + 1000};
    CHaldorDlg dialog;
    const DWORD self = GetCurrentProcessId();
    const auto game = [](DWORD pid, DWORD age) {
        CZorvicGameSourceXML_src entry;
        entry.pid = pid;
        entry.lastframets = 1000u - age;  // wraps below 0
        return entry;
    };
    dialog.m_gameSourceList.sources = {game(1, 0), game(2, 2000), game(3, 2001), game(self, 5),
                                       game(4, 1500)};
    struct Case {
        DWORD capture;
        DWORD self;
        BOOL recentOnly;
        std::vector<DWORD> listed;
    };
    const Case cases[] = {
        {1, 0, FALSE, {1, 2, 3, 4}}, {1, 1, FALSE, {1, 2, 3, self, 4}},
        {1, 0, TRUE, {1, 2, 4}},     {1, 1, TRUE, {1, 2, self, 4}},
        {0, 1, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capture << c.self << c.recentOnly);
        dialog.m_settings.m_gameSources = c.capture;
        dialog.m_settings.m_gameSourceSelf = c.self;
        CZorvicGameSourceXML list;
        list.sources = {game(99, 0)};  // what the list held is replaced
        EXPECT_EQ(dialog.RebuildGameSourceList(list, c.recentOnly), S_OK);
        std::vector<DWORD> listed;
        for (const CZorvicGameSourceXML_src& entry : list.sources) {
            listed.push_back(entry.pid);
        }
        EXPECT_EQ(listed, c.listed);
    }
}

}  // namespace game_capture_support_test
