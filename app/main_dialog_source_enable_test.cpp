#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "platform/com/com_testing.h"

namespace {

using media_graph_testing::MediaGraphHooks;

class EnableSourcesByNameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RegisterMediaGraphClasses(), S_OK); }
    void TearDown() override { com_testing::ResetComClassTable(); }

    // A preloaded entry with a graph of its own, or (with `shared`) only the shared holder's.
    ComPtr<IJXMediaGraph> AddEntry(const CString& sharingId, bool shared = false) {
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        PreloadedSourceEntry& entry = dialog.m_preloadedSources[sharingId];
        (shared ? entry.sharedGraph : entry.graph) = graph;
        return graph;
    }

    static std::vector<std::string> EnableCalls(IJXMediaGraph* graph) {
        std::vector<std::string> calls;
        for (const JournalEntry& entry :
             MediaGraphHooks::Of(graph)->Journal().EntriesOf("SetInt")) {
            calls.push_back(entry.arguments);
        }
        return calls;
    }

    CHaldorDlg dialog;
};

// Ids are matched exactly (letter case counts, as in the map); an entry without any graph is
// passed over.
TEST_F(EnableSourcesByNameTest, SwitchesOnTheNamedEntriesAndOffTheRest) {
    ComPtr<IJXMediaGraph> named = AddEntry(u"obj-moniker-cam");
    ComPtr<IJXMediaGraph> otherCase = AddEntry(u"obj-moniker-CAM");
    ComPtr<IJXMediaGraph> sharedOnly = AddEntry(u"obj-extsrc-feed", true);
    dialog.m_preloadedSources[u"obj-moniker-nograph"];

    EXPECT_EQ(dialog.EnableSourcesByName({u"obj-moniker-cam", u"obj-extsrc-feed", u"absent"}), 0);

    EXPECT_EQ(EnableCalls(named.Get()), std::vector<std::string>{"enable=1"});
    EXPECT_EQ(EnableCalls(otherCase.Get()), std::vector<std::string>{"enable=0"});
    EXPECT_EQ(EnableCalls(sharedOnly.Get()), std::vector<std::string>{"enable=1"});
}

}  // namespace
