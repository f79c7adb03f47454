#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"

TEST(CallJournal, KeepsCallsInOrderAndFiltersByOperation) {
    CallJournal journal;
    journal.Record("scene1", "SetValue", "alpha=255", S_OK);
    journal.Record("", "RenderFrame", "", E_FAIL);
    journal.Record("scene1", "SetValue", "alpha=0", S_OK);

    const std::vector<JournalEntry> expected{{"scene1", "SetValue", "alpha=255", S_OK},
                                             {"", "RenderFrame", "", E_FAIL},
                                             {"scene1", "SetValue", "alpha=0", S_OK}};
    EXPECT_EQ(journal.Entries(), expected);
    EXPECT_EQ(journal.CountOf("SetValue"), 2u);
    ASSERT_EQ(journal.EntriesOf("RenderFrame").size(), 1u);
    EXPECT_EQ(journal.EntriesOf("RenderFrame")[0].result, E_FAIL);
    journal.Clear();
    EXPECT_EQ(journal.Size(), 0u);
}

TEST(CallJournal, RecordsFromManyThreadsWithoutLoss) {
    CallJournal journal;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&journal] {
            for (int i = 0; i < 500; ++i) {
                journal.Record("", "Op", "", S_OK);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(journal.CountOf("Op"), 2000u);
}

TEST(CallJournal, KeepsOnlyTheNewestCallsOfALongRun) {
    CallJournal journal;
    const std::size_t calls = CallJournal::kCapacity + 5;
    for (std::size_t i = 0; i < calls; ++i) {
        journal.Record("", i % 2 == 0 ? "Even" : "Odd", std::to_string(i), S_OK);
    }
    EXPECT_EQ(journal.Size(), CallJournal::kCapacity);
    const std::vector<JournalEntry> entries = journal.Entries();
    EXPECT_EQ(entries.front().arguments, "5");
    EXPECT_EQ(entries.back().arguments, std::to_string(calls - 1));
}

TEST(ScriptedFailures, CountsDownAndThenLetsCallsThrough) {
    ScriptedFailures failures;
    failures.Add("CreateObject", E_OUTOFMEMORY, 2);
    EXPECT_EQ(failures.Take("CreateObject"), E_OUTOFMEMORY);
    EXPECT_EQ(failures.Take("Other"), S_OK);
    EXPECT_EQ(failures.Take("CreateObject"), E_OUTOFMEMORY);
    EXPECT_EQ(failures.Take("CreateObject"), S_OK);
}

TEST(ScriptedFailures, AlwaysLastsUntilCleared) {
    ScriptedFailures failures;
    failures.Add("Play", E_FAIL, ScriptedFailures::kAlways);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(failures.Take("Play"), E_FAIL);
    }
    failures.Clear();
    EXPECT_EQ(failures.Take("Play"), S_OK);
}

TEST(ScriptedFailures, ObjectRuleMatchesIdOrTypeOnly) {
    ScriptedFailures failures;
    failures.Add("SetValue", E_INVALIDARG, ScriptedFailures::kAlways, "bitmap");
    failures.Add("SetValue", E_ACCESSDENIED, 1, "scene7");
    EXPECT_EQ(failures.Take("SetValue", "item1", "scene"), S_OK);
    EXPECT_EQ(failures.Take("SetValue", "item1", "bitmap"), E_INVALIDARG);
    EXPECT_EQ(failures.Take("SetValue", "scene7", "scene"), E_ACCESSDENIED);
    EXPECT_EQ(failures.Take("SetValue", "scene7", "scene"), S_OK);
}

TEST(ScriptedFailures, ZeroOrNegativeCountsAddNothing) {
    ScriptedFailures failures;
    failures.Add("Play", E_FAIL, 0);
    failures.Add("Play", E_FAIL, -5);
    EXPECT_EQ(failures.Take("Play"), S_OK);
}

TEST(LiveObjectRegistry, TokensRegisterForTheirLifetime) {
    LiveObjectRegistry registry;
    int a = 0;
    int b = 0;
    {
        LiveObjectToken first(registry, &a, "scene");
        LiveObjectToken second(registry, &b, "bitmap");
        EXPECT_EQ(registry.Count(), 2u);
        EXPECT_EQ(registry.Describe(), (std::vector<std::string>{"bitmap", "scene"}));
    }
    EXPECT_EQ(registry.Count(), 0u);
}
