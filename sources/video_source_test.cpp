#include "sources/video_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "items/video_item.h"
#include "platform/com/com_test_objects.h"
#include "sources/video_source_test_support.h"

namespace {

// Writes the source's part into an "item" element; gives the document and the exchange's result.
CString WriteSource(CVideoSource& source, bool* exchanged = nullptr) {
    CXMLSerializeNode root(false, 0);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode element = root.GetChild(u"item", NODE_ELEMENT, true);
    const bool result = element.ExchangeObject(source);
    if (exchanged != nullptr) {
        *exchanged = result;
    } else {
        EXPECT_TRUE(result);
    }
    return root.GetDocumentXml();
}

bool ReadSource(CVideoSource& source, const CString& xml) {
    CXMLSerializeNode element = ReadRoot(xml, u"item");
    return element.ExchangeObject(source);
}

// An item element whose group holds a group, and so on, `groups` levels deep; the innermost
// scene holds one plain item named "leaf".
CString GroupChain(int groups) {
    std::u16string open;
    std::u16string close;
    for (int level = 0; level < groups; ++level) {
        open += u"<item type=\"12\"><placement>";
        close += u"</placement></item>";
    }
    return CString(open + u"<item name=\"leaf\"/>" + close);
}

// How many nested scenes deep a read chain goes, and whether its innermost item is the leaf.
struct ChainDepth {
    int scenes = 0;
    bool leaf = false;
};

ChainDepth MeasureChain(const CVideoSource& outer) {
    ChainDepth depth;
    const CVideoSource* source = &outer;
    while (source->type == SOURCE_KIND_GROUP && !source->nestedScene->items.empty()) {
        ++depth.scenes;
        source = source->nestedScene->items.front()->source.Get();
    }
    depth.leaf = source->name == u"leaf";
    return depth;
}

TEST(VideoSourceTest, CreatingGivesASourceHoldingItsOwnNestedScene) {
    const LONG before = CUnknown::ObjectsActive();
    ComPtr<CVideoSource> source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    ASSERT_TRUE(source);
    EXPECT_EQ(RefCount(source.Get()), 1u);
    ASSERT_TRUE(source->nestedScene);
    EXPECT_EQ(RefCount(source->nestedScene.Get()), 1u);
    EXPECT_TRUE(source->nestedScene->items.empty());
    EXPECT_EQ(source->owner, nullptr);
    EXPECT_NE(source->srcid, GUID_NULL) << "the settings record starts with an id of its own";
    ASSERT_TRUE(source->syncGroup) << "every source plays in a sync group of its own";
    EXPECT_EQ(source->syncGroupId, source->syncGroup->GetId());
    EXPECT_EQ(source->syncGroup->GetCount(), 0) << "a source joins it once it plays a file";
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 3);

    ComPtr<CVideoSource> kept = source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    EXPECT_NE(source, kept);
    EXPECT_NE(source->nestedScene, kept->nestedScene);
    EXPECT_EQ(RefCount(kept.Get()), 1u) << "the reference held before was released";

    kept.Reset();
    source.Reset();
    EXPECT_EQ(CUnknown::ObjectsActive(), before) << "a source frees its nested scene";
}

TEST(VideoSourceTest, OnlyAGroupWritesAndReadsItsNestedScene) {
    const ComPtr<CVideoSource> source = NewSource();
    source->type = SOURCE_KIND_MEDIA_FILE;
    source->nestedScene->name = u"inner";
    EXPECT_LT(WriteSource(*source).Find(u"<placement"), 0);

    source->type = SOURCE_KIND_GROUP;
    const CString group = WriteSource(*source);
    EXPECT_GE(group.Find(u"<placement name=\"inner\""), 0) << Narrow(group);

    const ComPtr<CVideoSource> media = NewSource();
    EXPECT_TRUE(ReadSource(*media, u"<item type=\"1\"><placement name=\"x\"/></item>"));
    EXPECT_EQ(media->nestedScene->name, u"") << "a media file ignores a placement child";

    const ComPtr<CVideoSource> read = NewSource();
    EXPECT_TRUE(ReadSource(*read, group));
    EXPECT_EQ(read->nestedScene->name, u"inner");
    EXPECT_EQ(read->nestedScene->id, source->nestedScene->id);

    read->nestedScene->name = u"kept";
    EXPECT_FALSE(ReadSource(*read, u"<item type=\"12\" name=\"g\"/>"));
    EXPECT_EQ(read->name, u"g") << "the settings are read all the same";
    EXPECT_EQ(read->nestedScene->name, u"kept") << "no placement leaves the nested scene alone";
}

TEST(VideoSourceTest, ReadingKeepsThePresentationsNestedScenesInStepWithTheKind) {
    CHaldorDlg dialog;
    std::vector<ComPtr<CVideoPlaceConfig>>& listed = dialog.presentation.nestedScenes;
    const ComPtr<CVideoSource> source = NewSource();
    CVideoPlaceConfig* nested = source->nestedScene.Get();

    EXPECT_TRUE(ReadSource(*source, u"<item type=\"12\"><placement/></item>"));
    EXPECT_TRUE(listed.empty()) << "a source without owner touches no list";

    source->owner = &dialog;
    struct Step {
        const char16_t* xml;
        size_t listed;
    };
    const std::vector<Step> steps{
        {u"<item type=\"12\"><placement/></item>", 1},
        {u"<item type=\"12\"><placement/></item>", 1},  // listed once however often it is read
        {u"<item type=\"1\"/>", 0},
        {u"<item type=\"1\"/>", 0},   // an unlisted scene: nothing happens
        {u"<item type=\"12\"/>", 1},  // a group without placement still joins
    };
    for (const Step& step : steps) {
        ReadSource(*source, step.xml);
        ASSERT_EQ(listed.size(), step.listed) << Narrow(step.xml);
        if (!listed.empty()) {
            EXPECT_EQ(listed.front().Get(), nested);
        }
        EXPECT_EQ(RefCount(nested), 1u + step.listed) << "the list holds one reference";
    }
    listed.clear();
}

TEST(VideoSourceTest, GroupsNestInsideGroupsUpToTheNestingLimit) {
    struct Case {
        int groups;
        bool exchanged;
        int scenesRead;
        bool leaf;
    };
    const std::vector<Case> cases{
        {1, true, 1, true},
        {3, true, 3, true},
        {kMaxSceneNesting, true, kMaxSceneNesting, true},
        {kMaxSceneNesting + 1, false, kMaxSceneNesting, false},
        {450, false, kMaxSceneNesting, false},  // deeper ones are not even looked at
    };
    for (const Case& c : cases) {
        const ComPtr<CVideoSource> source = NewSource();
        const CString xml = GroupChain(c.groups);
        ASSERT_EQ(ReadSource(*source, xml), c.exchanged) << c.groups;
        const ChainDepth depth = MeasureChain(*source);
        EXPECT_EQ(depth.scenes, c.scenesRead) << c.groups;
        EXPECT_EQ(depth.leaf, c.leaf) << c.groups;
    }
}

TEST(VideoSourceTest, WritingAGroupThatShowsItselfStopsAtTheNestingLimit) {
    const LONG before = CUnknown::ObjectsActive();
    {
        const ComPtr<CVideoSource> source = NewSource();
        source->type = SOURCE_KIND_GROUP;
        const ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
        item->source = source;
        source->nestedScene->items.push_back(item);

        bool exchanged = true;
        const CString xml = WriteSource(*source, &exchanged);
        EXPECT_FALSE(exchanged);
        int placements = 0;
        for (int at = xml.Find(u"<placement"); at >= 0; at = xml.Find(u"<placement", at + 1)) {
            ++placements;
        }
        EXPECT_EQ(placements, kMaxSceneNesting);

        source->nestedScene->items.clear();  // the loop of references would never be freed
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

}  // namespace

namespace {

// The scenes the previews make for themselves hold items that use no source of the user's.
TEST(VideoSourceTest, ItemsOfPreviewScenesAreNoActiveUsers) {
    ComPtr<CVideoSource> source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    ComPtr<CVideoPlaceConfig> listed;
    ComPtr<CVideoPlaceConfig> preview;
    ASSERT_EQ(CreateVideoPlaceConfig(listed), S_OK);
    ASSERT_EQ(CreateVideoPlaceConfig(preview), S_OK);
    preview->placeholder = true;
    std::vector<ComPtr<CVideoItem>> items;
    for (CVideoPlaceConfig* scene :
         {listed.Get(), preview.Get(), static_cast<CVideoPlaceConfig*>(nullptr)}) {
        ComPtr<CVideoItem> item;
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        item->scene = scene;
        source->AttachItem(item.Get());
        items.push_back(item);
    }
    EXPECT_EQ(source->CountActiveItems(), 2) << "the listed scene's item and the detached one";
    source->items.Clear();
}

// "itemlist": the items that show the source, in list order, as braced ids.
TEST(VideoSourceTest, ItemListNamesTheItemsInListOrder) {
    ComPtr<CVideoSource> source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    EXPECT_EQ(source->ItemList(), u"");
    ComPtr<CVideoItem> first;
    ComPtr<CVideoItem> second;
    ASSERT_EQ(CreateVideoItem(first), S_OK);
    ASSERT_EQ(CreateVideoItem(second), S_OK);
    first->id = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    second->id = {0xFEDCBA98, 0x7654, 0x3210, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    source->AttachItem(second.Get());
    source->AttachItem(first.Get());
    EXPECT_EQ(source->ItemList(),
              u"{FEDCBA98-7654-3210-FEDC-BA9876543210},"
              u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
    source->items.Clear();
}

}  // namespace
