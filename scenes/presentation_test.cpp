#include "scenes/presentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "items/video_item.h"
#include "platform/com/com_test_objects.h"
#include "scenes/presentation_file.h"
#include "scenes/presentation_test_support.h"

namespace {

CString WriteConfiguration(CVideoPlacementXML& presentation) {
    CXMLSerializeNode root(false, 0);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode configuration = root.GetChild(u"configuration", NODE_ELEMENT, true);
    EXPECT_TRUE(configuration.ExchangeObject(presentation));
    return root.GetDocumentXml();
}

bool ReadConfiguration(CVideoPlacementXML& presentation, const CString& xml) {
    CXMLSerializeNode configuration = ReadRoot(xml, u"configuration");
    return configuration.ExchangeObject(presentation);
}

int Occurrences(const CString& text, const char16_t* part) {
    int count = 0;
    for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(PresentationTest, TheBuiltInTextGivesFourEmptyScenes) {
    CVideoPlacementXML presentation;
    presentation.cur = 3;
    presentation.global.cameras[u"cam"].id = u"cam";
    presentation.scriptproperty[u"g"].presproperty[u"a"] = u"1";
    ASSERT_TRUE(ReadConfiguration(presentation, kBuiltInPresentation));
    EXPECT_EQ(presentation.cur, 0);
    EXPECT_EQ(SceneNames(presentation), "Scene 1;Scene 2;Scene 3;Scene 4;");
    std::vector<GUID> ids;
    for (const ComPtr<CVideoPlaceConfig>& scene : presentation.placements) {
        EXPECT_TRUE(scene->items.empty());
        EXPECT_NE(scene->id, GUID_NULL);
        ids.push_back(scene->id);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_TRUE(presentation.global.cameras.empty());
    EXPECT_TRUE(presentation.scriptproperty.empty());

    const CString xml = WriteConfiguration(presentation);
    EXPECT_EQ(xml.Left(24), u"<configuration cur=\"0\"><");
    EXPECT_EQ(Occurrences(xml, u"<placement "), 4);
    EXPECT_EQ(Occurrences(xml, u"<global/>"), 1);
    EXPECT_EQ(Occurrences(xml, u"scriptproperty"), 0);
    EXPECT_EQ(xml.Right(25), u"<global/></configuration>");
}

TEST(PresentationTest, ScriptPropertiesAreWrittenByGroupAndNameInOrdinalOrder) {
    CVideoPlacementXML presentation;
    presentation.scriptproperty[u"g"].presproperty[u"b"] = u"2";
    presentation.scriptproperty[u"g"].presproperty[u"a"] = u"1";
    presentation.scriptproperty[u"F"].presproperty[u"x"] = u"<&>";
    const CString xml = WriteConfiguration(presentation);
    EXPECT_EQ(xml,
              u"<configuration cur=\"0\"><global/>"
              u"<scriptproperty __map_id=\"F\"><presproperty __map_id=\"x\">&lt;&amp;&gt;"
              u"</presproperty></scriptproperty>"
              u"<scriptproperty __map_id=\"g\"><presproperty __map_id=\"a\">1</presproperty>"
              u"<presproperty __map_id=\"b\">2</presproperty></scriptproperty></configuration>");

    CVideoPlacementXML read;
    ASSERT_TRUE(ReadConfiguration(read, xml));
    EXPECT_EQ(read.scriptproperty.size(), 2u);
    EXPECT_EQ(read.scriptproperty[u"F"].presproperty[u"x"], u"<&>");
    EXPECT_EQ(read.scriptproperty[u"g"].presproperty[u"b"], u"2");
}

TEST(PresentationTest, ReadingReplacesEveryPartWhateverTheOrderOfTheElements) {
    struct Case {
        const char16_t* xml;
        INT cur;
        const char* scenes;
        size_t cameras;
        size_t groups;
    };
    const std::vector<Case> cases{
        // Scenes after "global" are read all the same.
        {u"<configuration cur=\"1\"><global><camera id=\"c\"/></global><placement name=\"a\"/>"
         u"<placement name=\"b\"/></configuration>",
         1, "a;b;", 1, 0},
        // No "global": the cameras held before are gone; a cur past the scenes is kept.
        {u"<configuration cur=\"7\"><placement name=\"a\"/><placement name=\"b\"/>"
         u"</configuration>",
         7, "a;b;", 0, 0},
        // Unknown elements and attributes are passed over.
        {u"<configuration what=\"x\"><extra><placement name=\"hidden\"/></extra>"
         u"<placement name=\"a\" colour=\"red\"><unknown/></placement>"
         u"<scriptproperty __map_id=\"g\"><presproperty __map_id=\"n\">v</presproperty>"
         u"<other/></scriptproperty></configuration>",
         0, "a;", 0, 1},
        {u"<configuration cur=\"99999999999\"/>", 2147483647, "", 0, 0},
        {u"<configuration cur=\"-5\"/>", -5, "", 0, 0},
    };
    for (const Case& c : cases) {
        CVideoPlacementXML presentation;
        presentation.global.cameras[u"old"].id = u"old";
        presentation.scriptproperty[u"old"].presproperty[u"p"] = u"v";
        ComPtr<CVideoPlaceConfig> oldScene;
        ASSERT_EQ(CreateVideoPlaceConfig(oldScene), S_OK);
        presentation.placements.push_back(oldScene);

        EXPECT_TRUE(ReadConfiguration(presentation, c.xml)) << Narrow(c.xml);
        EXPECT_EQ(presentation.cur, c.cur) << Narrow(c.xml);
        EXPECT_EQ(SceneNames(presentation), c.scenes) << Narrow(c.xml);
        EXPECT_EQ(presentation.global.cameras.size(), c.cameras) << Narrow(c.xml);
        EXPECT_EQ(presentation.scriptproperty.size(), c.groups) << Narrow(c.xml);
    }
}

TEST(PresentationTest, AFailingSceneEndsTheSceneListButTheRestIsRead) {
    CVideoPlacementXML presentation;
    EXPECT_FALSE(ReadConfiguration(
        presentation,
        u"<configuration cur=\"1\"><placement name=\"a\"/>"
        u"<placement name=\"b\"><item type=\"12\"/></placement><placement name=\"c\"/>"
        u"<global><camera id=\"cam\"/></global>"
        u"<scriptproperty __map_id=\"g\"><presproperty __map_id=\"n\">v</presproperty>"
        u"</scriptproperty></configuration>"));
    EXPECT_EQ(SceneNames(presentation), "a;b;;") << "scenes after the failure stay new";
    EXPECT_EQ(presentation.global.cameras.size(), 1u);
    EXPECT_EQ(presentation.scriptproperty.size(), 1u);
}

TEST(PresentationTest, TheOwnerReachesTheScenesTheirItemsAndTheirSources) {
    CHaldorDlg dialog;
    CVideoPlacementXML& presentation = dialog.presentation;
    ASSERT_EQ(presentation.owner, &dialog);
    ASSERT_TRUE(ReadConfiguration(presentation,
                                  u"<configuration><placement><item/><item/></placement>"
                                  u"<placement/></configuration>"));
    ASSERT_EQ(presentation.placements.size(), 2u);
    for (const ComPtr<CVideoPlaceConfig>& scene : presentation.placements) {
        EXPECT_EQ(scene->owner, &dialog);
        for (const ComPtr<CVideoItem>& item : scene->items) {
            EXPECT_EQ(item->scene, scene.Get());
            EXPECT_EQ(item->owner, &dialog);
            EXPECT_EQ(item->source->owner, &dialog);
        }
    }
    EXPECT_EQ(presentation.placements.front()->items.size(), 2u);

    CVideoPlacementXML ownerless;
    ASSERT_TRUE(ReadConfiguration(ownerless,
                                  u"<configuration><placement><item/></placement>"
                                  u"</configuration>"));
    EXPECT_EQ(ownerless.placements.front()->owner, nullptr);
    EXPECT_EQ(ownerless.placements.front()->items.front()->owner, nullptr);
}

TEST(PresentationTest, NestedScenesAreListedOnceAndReleasedWhenUnregistered) {
    const LONG before = CUnknown::ObjectsActive();
    {
        CVideoPlacementXML presentation;
        ComPtr<CVideoPlaceConfig> first;
        ComPtr<CVideoPlaceConfig> second;
        ASSERT_EQ(CreateVideoPlaceConfig(first), S_OK);
        ASSERT_EQ(CreateVideoPlaceConfig(second), S_OK);

        presentation.RegisterNestedScene(first.Get());
        presentation.RegisterNestedScene(first.Get());
        presentation.RegisterNestedScene(nullptr);
        ASSERT_EQ(presentation.nestedScenes.size(), 1u);
        EXPECT_EQ(RefCount(first.Get()), 2u);

        presentation.UnregisterNestedScene(second.Get());
        EXPECT_EQ(presentation.nestedScenes.size(), 1u) << "an unlisted scene changes nothing";
        presentation.RegisterNestedScene(second.Get());
        presentation.UnregisterNestedScene(first.Get());
        ASSERT_EQ(presentation.nestedScenes.size(), 1u);
        EXPECT_EQ(presentation.nestedScenes.front(), second);
        EXPECT_EQ(RefCount(first.Get()), 1u);

        // Whoever fills the list by hand may list a scene twice; unregistering drops every entry.
        presentation.nestedScenes.push_back(second);
        presentation.UnregisterNestedScene(second.Get());
        EXPECT_TRUE(presentation.nestedScenes.empty());
        EXPECT_EQ(RefCount(second.Get()), 1u);
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

}  // namespace
