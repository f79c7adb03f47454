#include "devices/source_configuration_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "devices/configuration_page_graph_test_support.h"

namespace {

using haldor::testing::PageGraph;

std::vector<UINT> IdsOf(const std::vector<ConfigurationPage>& pages) {
    std::vector<UINT> ids;
    for (const ConfigurationPage& page : pages) {
        ids.push_back(page.id);
    }
    return ids;
}

// Only a page the graph answers 0 for is listed; S_FALSE ("no page") and a missing part are not.
TEST(SourceConfigurationPages, TheMenuListsThePagesTheGraphHasInTableOrder) {
    auto graph = PageGraph::Make({u"Live:VideoCrossbar1", u"Live:VideoSource",
                                  u"Render:VideoRenderer", u"Render:AudioRenderer"});
    graph->noPage = {u"Live:VideoCapturePin"};
    const std::vector<ConfigurationPage> pages = ListConfigurationPages(*graph, false);
    EXPECT_EQ(IdsOf(pages), (std::vector<UINT>{1, 4}));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(std::u16string(pages[0].caption), u"Video Input");
    EXPECT_EQ(std::u16string(pages[1].caption), u"Crossbar");
    // Nothing but asking: no owner window.
    for (const auto& call : graph->calls) {
        EXPECT_EQ(call.owner, nullptr);
    }
    EXPECT_EQ(IdsOf(ListConfigurationPages(*graph, true)), (std::vector<UINT>{1, 4, 15, 16}));
}

TEST(SourceConfigurationPages, IdsOutsideTheTableFindNoPage) {
    EXPECT_EQ(FindConfigurationPage(0), nullptr);
    EXPECT_EQ(FindConfigurationPage(17), nullptr);
    ASSERT_NE(FindConfigurationPage(16), nullptr);
    EXPECT_EQ(std::u16string(FindConfigurationPage(16)->key), u"Render:AudioRenderer");
    EXPECT_EQ(std::u16string(FindConfigurationPage(8)->caption), u"TV Tuner (audio)");
}

}  // namespace
