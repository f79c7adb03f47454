#include "records/sync_group_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace {

using IdAndOwner = std::vector<std::pair<CString, CString>>;

IdAndOwner Contents(const CHaldorSyncXML& list) {
    IdAndOwner contents;
    for (const CHaldorSyncXML_sync& sync : list.syncs) {
        contents.emplace_back(sync.id, sync.owner);
    }
    return contents;
}

CString WriteObjects(CHaldorSyncXML& list) {
    CXMLSerializeNode root(false, 0);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode objects = root.GetChild(u"objects", NODE_ELEMENT, true);
    EXPECT_TRUE(objects.ExchangeObject(list));
    return root.GetDocumentXml();
}

TEST(SyncGroupListTest, NoGroupsWriteAnEmptyObjectsElement) {
    CHaldorSyncXML list;
    EXPECT_EQ(WriteObjects(list), u"<objects/>");
}

TEST(SyncGroupListTest, GroupsAreWrittenInCollectionOrderWithIdBeforeOwner) {
    CHaldorSyncXML list;
    list.syncs.emplace_back(u"{B0000000-0000-0000-0000-000000000002}", u"clip b");
    list.syncs.emplace_back(u"{A0000000-0000-0000-0000-000000000001}", u"");
    EXPECT_EQ(WriteObjects(list),
              u"<objects><sync id=\"{B0000000-0000-0000-0000-000000000002}\" owner=\"clip b\"/>"
              u"<sync id=\"{A0000000-0000-0000-0000-000000000001}\" owner=\"\"/></objects>");
}

TEST(SyncGroupListTest, ReadingTakesEverySyncChildInOrderAndDefaultsMissingAttributes) {
    CHaldorSyncXML list;
    // What a previous read left behind must not survive.
    list.syncs.emplace_back(u"old", u"old owner");
    list.syncs.emplace_back(u"old2", u"old owner 2");
    list.syncs.emplace_back(u"old3", u"old owner 3");
    list.syncs.emplace_back(u"old4", u"old owner 4");
    CXMLSerializeNode objects = ReadRoot(
        u"<objects><sync id=\"{1}\" owner=\"first\"/><other id=\"x\"/>"
        u"<sync id=\"{2}\"/><sync owner=\"third\"/></objects>",
        u"objects");
    ASSERT_TRUE(objects.ExchangeObject(list));
    EXPECT_EQ(Contents(list), (IdAndOwner{{u"{1}", u"first"}, {u"{2}", u""}, {u"", u"third"}}));
}

TEST(SyncGroupListTest, WrittenListReadsBackTheSame) {
    CHaldorSyncXML written;
    written.syncs.emplace_back(u"{C}", u"a & <b> \"c\"");
    written.syncs.emplace_back(u"{D}", u"d");
    CHaldorSyncXML read;
    ASSERT_TRUE(ReadRoot(WriteObjects(written), u"objects").ExchangeObject(read));
    EXPECT_EQ(Contents(read), Contents(written));
}

}  // namespace
