#include "sources/process_ancestry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/process_table_testing.h"

namespace {

std::u16string Image(const std::u16string& path) {
    return u"\\Device\\HarddiskVolume1" + path;
}

FILETIME At(DWORD time) {
    return FILETIME{time, 0};
}

class ProcessAncestryTest : public ::testing::Test {
protected:
    void TearDown() override { process_testing::ResetProcesses(); }
};

TEST_F(ProcessAncestryTest, DescendantsFollowTheParentChain) {
    process_testing::SetFakeProcesses({
        {.id = 1, .imagePath = Image(u"\\init")},
        {.id = 10, .imagePath = Image(u"\\launcher.exe"), .parentId = 1},
        {.id = 11, .imagePath = Image(u"\\game.exe"), .parentId = 10},
        // Its parent has ended: it is no longer listed.
        {.id = 20, .imagePath = Image(u"\\orphan.exe"), .parentId = 19},
        // Reused ids may point at each other.
        {.id = 30, .parentId = 31},
        {.id = 31, .parentId = 30},
    });
    struct Case {
        DWORD process;
        DWORD ancestor;
        bool descends;
    };
    const Case cases[] = {
        {11, 11, true}, {11, 10, true}, {11, 1, true},  {10, 11, false}, {20, 1, false},
        {30, 31, true}, {30, 5, false}, {99, 1, false}, {99, 99, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDescendantProcess(c.process, c.ancestor), c.descends)
            << c.process << " " << c.ancestor;
    }
}

TEST_F(ProcessAncestryTest, TheOutermostListedLauncherWins) {
    process_testing::SetFakeProcesses({
        {.id = 1, .imagePath = Image(u"\\init"), .creationTime = At(1)},
        {.id = 10,
         .imagePath = Image(u"\\Store\\Client.exe"),
         .creationTime = At(2),
         .parentId = 1},
        {.id = 11,
         .imagePath = Image(u"\\Store\\Launcher.exe"),
         .creationTime = At(3),
         .parentId = 10},
        {.id = 12, .imagePath = Image(u"\\Games\\Game.exe"), .creationTime = At(4), .parentId = 11},
        {.id = 13,
         .imagePath = Image(u"\\Games\\MyLauncher.exe"),
         .creationTime = At(5),
         .parentId = 1},
    });
    const WCHAR* list = u" launcher.exe | CLIENT.EXE ||";
    EXPECT_EQ(FindAncestorProcessByName(12, list), 10u);
    // The process's own image counts when nothing listed is above it.
    EXPECT_EQ(FindAncestorProcessByName(11, u"launcher.exe"), 11u);
    // A name matches a whole last component only; a folder and a name match together.
    EXPECT_EQ(FindAncestorProcessByName(13, u"launcher.exe"), 0u);
    EXPECT_EQ(FindAncestorProcessByName(12, u"store\\launcher.exe"), 11u);
    EXPECT_EQ(FindAncestorProcessByName(0, list), 0u);
    EXPECT_EQ(FindAncestorProcessByName(12, nullptr), 0u);
}

TEST_F(ProcessAncestryTest, TheWalkStopsAtReusedEndedAndRepeatedParents) {
    process_testing::SetFakeProcesses({
        // The parent started after the child: its id was reused.
        {.id = 10, .imagePath = Image(u"\\launcher.exe"), .creationTime = At(9)},
        {.id = 12, .imagePath = Image(u"\\game.exe"), .creationTime = At(4), .parentId = 10},
        // The parent no longer runs.
        {.id = 20, .imagePath = Image(u"\\launcher.exe"), .creationTime = At(1), .alive = false},
        {.id = 22, .imagePath = Image(u"\\game.exe"), .creationTime = At(4), .parentId = 20},
        // A cycle without start times.
        {.id = 30, .imagePath = Image(u"\\launcher.exe"), .parentId = 31},
        {.id = 31, .imagePath = Image(u"\\game.exe"), .parentId = 30},
    });
    EXPECT_EQ(FindAncestorProcessByName(12, u"launcher.exe"), 0u);
    EXPECT_EQ(FindAncestorProcessByName(22, u"launcher.exe"), 0u);
    EXPECT_EQ(FindAncestorProcessByName(31, u"launcher.exe"), 30u);
}

TEST_F(ProcessAncestryTest, ADeepChainCostsOneStepPerProcess) {
    std::vector<process_testing::FakeProcess> chain;
    constexpr DWORD kDepth = 5000;
    for (DWORD id = 1; id <= kDepth; ++id) {
        chain.push_back({.id = id,
                         .imagePath = Image(u"\\p" + std::u16string(300, u'x')),
                         .parentId = id == 1 ? kDepth : id - 1});
    }
    process_testing::SetFakeProcesses(std::move(chain));
    EXPECT_TRUE(IsDescendantProcess(kDepth, 1));
    EXPECT_FALSE(IsDescendantProcess(kDepth, kDepth + 1));
    EXPECT_EQ(FindAncestorProcessByName(kDepth, u"nothing.exe"), 0u);
}

}  // namespace
