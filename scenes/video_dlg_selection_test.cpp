// The selection and highlight of a view and the page calls that report them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/util/text_helpers.h"
#include "items/script_sink_test_support.h"
#include "platform/text/bstr.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::Narrow;
using haldor::scenes::testing::PreviewWindowTest;
using Selection = std::vector<ComPtr<CVideoItem>>;

class SelectionTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        view = &AddView(0, 0);
        window = view->m_videoDlg.get();
        scene = &AddScene();
        window->SetScene(scene);
        first = &AddItem(*scene, RectText("1"));
        second = &AddItem(*scene, RectText("2"));
        third = &AddItem(*scene, RectText("3"));
        BSTR frame = SysAllocString(u"sources");
        view->m_eventHandlers.AddHandler(page.sink.Get(), frame, u"");
        SysFreeString(frame);
    }

    void TearDown() override {
        page.Close();
        PreviewWindowTest::TearDown();
    }

    static CString Id(const CVideoItem* item) {
        CString text;
        GuidToString(text, item->id);
        return text;
    }

    // The page calls of one function, in order, taken from the recording page.
    std::vector<std::u16string> Calls(const std::u16string& function) {
        std::vector<std::u16string> calls;
        for (const ScriptRun& run : page.browser->runs) {
            if (run.script.starts_with(function + u"(")) {
                calls.push_back(run.script);
            }
        }
        return calls;
    }

    static Selection Items(std::initializer_list<CVideoItem*> items) {
        Selection selection;
        for (CVideoItem* item : items) {
            selection.emplace_back(item);
        }
        return selection;
    }

    OpenPage page;
    CHaldorView* view = nullptr;
    CVideoDlg* window = nullptr;
    CVideoPlaceConfig* scene = nullptr;
    CVideoItem* first = nullptr;
    CVideoItem* second = nullptr;
    CVideoItem* third = nullptr;
};

TEST_F(SelectionTest, ChangesAreToldOnceAndUnchangedSelectionsNotAtAll) {
    window->SelectSingleItem(second);
    window->SelectSingleItem(second);
    window->SelectSingleItem(nullptr);
    window->SelectSingleItem(nullptr);
    const std::u16string selected = u"SourcesListSelect(0, \"" + Id(second).str() + u"\");";
    EXPECT_EQ(Calls(u"SourcesListSelect"),
              (std::vector<std::u16string>{selected, u"SourcesListSelect(0, \"\");"}));
}

TEST_F(SelectionTest, AddingMovesAnItemToTheEndAndRemovingTakesItOut) {
    window->AddToSelection(first);
    window->AddToSelection(second);
    window->AddToSelection(first);
    EXPECT_EQ(window->m_selection, Items({second, first}));
    EXPECT_EQ(Calls(u"SourcesListSelect").back(),
              u"SourcesListSelect(0, \"" + Id(second).str() + u"," + Id(first).str() + u"\");");
    window->RemoveFromSelection(second);
    EXPECT_EQ(window->m_selection, Items({first}));
}

TEST_F(SelectionTest, APageSelectsByIdsAllOrNothing) {
    const CString both = Id(third) + u"," + Id(first);
    EXPECT_EQ(window->SelectItemsByIds(both.GetString(), 1), S_OK);
    EXPECT_EQ(window->m_selection, Items({third, first})) << "in the order of the text";

    const CString unknown = Id(second) + u",{00000000-0000-0000-0000-000000000001}";
    EXPECT_EQ(window->SelectItemsByIds(unknown.GetString(), 1), E_INVALIDARG);
    EXPECT_EQ(window->SelectItemsByIds(u"not an id", 1), E_INVALIDARG);
    EXPECT_EQ(window->m_selection, Items({third, first})) << "unchanged";

    const CString twice = Id(second) + u"," + Id(second);
    EXPECT_EQ(window->SelectItemsByIds(twice.GetString(), 1), S_OK);
    EXPECT_EQ(window->m_selection, Items({second}));
    EXPECT_EQ(window->SelectItemsByIds(u"", 1), S_OK);
    EXPECT_TRUE(window->m_selection.empty());
}

TEST_F(SelectionTest, NestedItemsAreSelectedByIdOnlyWhenAsked) {
    third->source->type = SOURCE_KIND_GROUP;
    CVideoItem& child = AddItem(*third->source->nestedScene.Get(), RectText("4"));
    EXPECT_EQ(window->SelectItemsByIds(Id(&child).GetString(), 0), E_INVALIDARG);
    EXPECT_EQ(window->SelectItemsByIds(Id(&child).GetString(), 1), S_OK);
    EXPECT_EQ(window->m_selection, Items({&child}));
}

TEST_F(SelectionTest, ALongListOfIdsIsReadInOnePass) {
    // 200000 ids of the one item: a page's text is read once whatever its length.
    CString list = Id(first);
    const CString more = u"," + Id(first);
    for (int i = 0; i < 200000; ++i) {
        list += more;
    }
    EXPECT_EQ(window->SelectItemsByIds(list.GetString(), 1), S_OK);
    EXPECT_EQ(window->m_selection, Items({first}));
}

TEST_F(SelectionTest, AGroupLeavingTakesEverySelectedItemOfItsSceneWithIt) {
    CVideoItem& group = AddItem(*scene, RectText("4"));
    group.source->type = SOURCE_KIND_GROUP;
    CVideoPlaceConfig& nested = *group.source->nestedScene.Get();
    CVideoItem& inner1 = AddItem(nested, RectText("5"));
    CVideoItem& inner2 = AddItem(nested, RectText("6"));
    window->m_selection = Items({&inner1, first, &inner2});
    window->m_highlightedItem = &inner2;
    window->m_captureItem = &inner1;

    window->DeselectItem(&group);
    EXPECT_EQ(window->m_selection, Items({first}));
    EXPECT_FALSE(window->m_highlightedItem) << "held by the group's scene";
    EXPECT_FALSE(window->m_captureItem);

    window->m_highlightedItem = first;
    window->DeselectItem(nullptr);
    EXPECT_TRUE(window->m_selection.empty());
    EXPECT_FALSE(window->m_highlightedItem);
}

TEST_F(SelectionTest, TheHighlightMarksItsItemWhileTheSettingIsOn) {
    dialog.m_settings.m_highlightSources = 1;
    EXPECT_EQ(window->SetHighlightedItem(second), 0);
    EXPECT_EQ(window->SetHighlightedItem(second), 1);
    EXPECT_EQ(second->highlightMarks[0], 1);
    window->m_wheelPick = 1;
    EXPECT_EQ(window->SetHighlightedItem(first), 0);
    EXPECT_EQ(window->m_wheelPick, 0);
    EXPECT_EQ(second->highlightMarks[0], 0) << "the old item lets its mark go";
    EXPECT_EQ(first->highlightMarks[0], 1);
    EXPECT_EQ(
        Calls(u"SourcesListHighlight"),
        (std::vector<std::u16string>{u"SourcesListHighlight(0, \"" + Id(second).str() + u"\");",
                                     u"SourcesListHighlight(0, \"" + Id(first).str() + u"\");"}));

    dialog.m_settings.m_highlightSources = 0;
    window->SetHighlightedItem(third);
    EXPECT_EQ(third->highlightMarks[0], 0);
    window->m_tutorialItem = second;
    dialog.m_settings.m_highlightSources = 1;
    window->SetHighlightedItem(second);
    EXPECT_EQ(second->highlightMarks[0], 0) << "the tutorial is never marked";
    window->m_tutorialItem.Reset();

    EXPECT_EQ(window->HighlightItemById(Id(first).GetString()), 0);
    EXPECT_EQ(window->m_highlightedItem.Get(), first);
    EXPECT_EQ(window->HighlightItemById(u"{00000000-0000-0000-0000-000000000001}"), 0);
    EXPECT_FALSE(window->m_highlightedItem);
    EXPECT_EQ(Calls(u"SourcesListHighlight").back(), u"SourcesListHighlight(0, \"\");");
}

TEST_F(SelectionTest, TheSourcesListGoesToThePageAsEscapedXml) {
    EXPECT_EQ(window->PostSourcesListUpdate(), S_OK);
    ASSERT_EQ(Calls(u"SourcesListUpdate").size(), 1u);
    const std::u16string call = Calls(u"SourcesListUpdate").front();
    EXPECT_TRUE(call.starts_with(u"SourcesListUpdate(0, \"%3cplacement")) << Narrow(call);
    EXPECT_EQ(call.find(u'<'), std::u16string::npos);
    EXPECT_NE(call.find(u"%3citem"), std::u16string::npos);

    // An empty scene still sends its placement document.
    CVideoPlaceConfig& empty = AddScene();
    window->SetScene(&empty);
    window->PostSourcesListUpdate();
    EXPECT_TRUE(
        Calls(u"SourcesListUpdate").back().starts_with(u"SourcesListUpdate(0, \"%3cplacement"));
}

TEST_F(SelectionTest, NothingIsSentWhenNobodyListens) {
    page.Close();
    EXPECT_EQ(window->PostSourcesListUpdate(), S_FALSE);
    EXPECT_EQ(window->PostSourcesListSelect(), S_FALSE);
    EXPECT_EQ(window->PostSourcesListHighlight(), S_FALSE);
}

}  // namespace
