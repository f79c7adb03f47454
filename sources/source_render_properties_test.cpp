// The statistics, playback synchronisation, picture preparation and media-file playback names of
// a source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xml/xml_parser2.h"
#include "items/video_item.h"
#include "platform/text/convert.h"
#include "sources/source_duplication_callback.h"
#include "sources/source_property_test_support.h"

namespace source_render_properties_test {

using haldor::testing::RecordingRenderObject;
using haldor::testing::ScriptedGraph;

// Counts how often the source told its duplicates that what it draws was rebuilt.
class CountingDuplicate final : public ComObject<IVideoSourceDuplicationCB> {
public:
    HRESULT OnSourceDuplicated(const CString&, CVideoSource*) override {
        ++told;
        return S_OK;
    }
    int told = 0;
};

TEST_F(SourcePropertyTest, FramesComeFromTheRenderObject) {
    std::u16string value;
    EXPECT_EQ(Get(u"stats:frames", value), E_UNEXPECTED);
    EXPECT_EQ(Set(u"stats:frames", u"1"), E_INVALIDARG);
    const ComPtr<RecordingRenderObject> object = GiveRenderObject();
    EXPECT_EQ(Get(u"stats:frames", value), E_INVALIDARG);  // the engine's own refusal
    object->int64s[u"stats\\frames"] = 5000000000LL;
    EXPECT_EQ(Get(u"stats:frames"), u"5000000000");
    EXPECT_EQ(Get(u"stats:other", value), kSourceNameUnknown);
}

// The group's state: a set to the state in effect answers S_FALSE and changes nothing.
TEST_F(SourcePropertyTest, SyncStateRunsAndPausesTheGroupOnce) {
    source->AttachSync(nullptr);
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    graph->texts[u"state\\state"] = u"stopped";
    EXPECT_EQ(Get(u"sync:state"), u"stopped");
    EXPECT_EQ(Set(u"sync:state", u"stopped"), S_FALSE);
    EXPECT_EQ(Set(u"sync:state", u"paused"), E_INVALIDARG);
    EXPECT_EQ(Set(u"sync:state", u"running"), S_OK);
    EXPECT_EQ(Get(u"sync:state"), u"running");
    const std::size_t changes = graph->CallsOf("SetText").size();
    EXPECT_EQ(Set(u"sync:state", u"running"), S_FALSE);
    EXPECT_EQ(graph->CallsOf("SetText").size(), changes);
    EXPECT_EQ(Set(u"sync:state", u"stopped"), S_OK);
    EXPECT_EQ(Get(u"sync:state"), u"stopped");
}

TEST_F(SourcePropertyTest, SyncNamesAndWhatTheyNeed) {
    source->AttachSync(nullptr);
    source->playable = 1;
    EXPECT_EQ(Get(u"sync:count"), u"1");
    EXPECT_EQ(Get(u"sync:duration"), u"0");
    EXPECT_EQ(Get(u"sync:position"), u"0");
    EXPECT_EQ(Get(u"sync:syncable"), u"1");
    for (const WCHAR* name : {u"sync:count", u"sync:duration", u"sync:syncable", u"sync:list"}) {
        EXPECT_EQ(Set(name, u"1"), E_INVALIDARG) << Narrow(CString(name));
    }
    std::u16string value;
    EXPECT_EQ(Get(u"sync:other", value), kSourceNameUnknown);
    const ComPtr<CVideoSync> group = source->syncGroup;
    group->Remove(source.Get());
    source->syncGroup.Reset();
    for (const WCHAR* name : {u"sync:count", u"sync:duration", u"sync:position", u"sync:state"}) {
        EXPECT_EQ(Get(name, value), E_UNEXPECTED) << Narrow(CString(name));
    }
    EXPECT_EQ(Set(u"sync:count", u"1"), E_INVALIDARG);
    EXPECT_EQ(Set(u"sync:position", u"1"), E_UNEXPECTED);
    EXPECT_EQ(Get(u"sync:syncable"), u"1");
}

// A source that plays in the scene, in a group of its own, named `name`.
ComPtr<CVideoSource> PlayableSource(CHaldorDlg& dialog, const WCHAR* name) {
    ComPtr<CVideoSource> made;
    EXPECT_EQ(CreateVideoSource(made), S_OK);
    made->owner = &dialog;
    made->name = name;
    made->playable = 1;
    made->AttachSync(nullptr);
    return made;
}

// The other groups of the source's scenes, in the order they were last met, never its own.
TEST_F(SourcePropertyTest, SyncListNamesTheOtherGroupsByLastMeeting) {
    source->playable = 1;
    source->AttachSync(nullptr);
    const ComPtr<CVideoSource> first = PlayableSource(dialog, u"First");
    const ComPtr<CVideoSource> second = PlayableSource(dialog, u"Second");
    const ComPtr<CVideoSource> still = PlayableSource(dialog, u"Still");
    still->playable = 0;
    AddItem(first.Get());
    AddItem(second.Get());
    AddItem();
    AddItem(still.Get());
    AddItem(first.Get());

    CString list;
    ASSERT_EQ(DispatchSourceProperty(*source, u"sync:list", list, true, 255), S_OK);
    CJXXMLParser2 document;
    ASSERT_EQ(document.LoadXml(list), S_OK) << Narrow(list);
    ASSERT_EQ(document.CountElements(u"sync"), 2u) << Narrow(list);
    CString secondId;
    CString firstId;
    GuidToString(secondId, second->syncGroup->GetId());
    GuidToString(firstId, first->syncGroup->GetId());
    EXPECT_EQ(document.GetValueString(u"sync 0\\id", u""), secondId);
    EXPECT_EQ(document.GetValueString(u"sync 0\\owner", u""), u"Second");
    EXPECT_EQ(document.GetValueString(u"sync 1\\id", u""), firstId);
    EXPECT_EQ(document.GetValueString(u"sync 1\\owner", u""), u"First");
}

// A source shown a great many times in one crowded scene answers in one walk of the scene.
TEST_F(SourcePropertyTest, SyncListOfACrowdedSceneWalksItOnce) {
    const ComPtr<CVideoSource> other = PlayableSource(dialog, u"Other");
    for (int index = 0; index < 3000; ++index) {
        AddItem();
        AddItem(other.Get());
    }
    CString list;
    ASSERT_EQ(DispatchSourceProperty(*source, u"sync:list", list, true, 255), S_OK);
    CJXXMLParser2 document;
    ASSERT_EQ(document.LoadXml(list), S_OK);
    EXPECT_EQ(document.CountElements(u"sync"), 1u);
}

// The render object gets the four values kept, whatever else the caller's text held.
TEST_F(SourcePropertyTest, ZoomNeedsFourNumbersAndSendsTheKeptOnes) {
    const ComPtr<RecordingRenderObject> object = GiveRenderObject();
    ASSERT_EQ(Set(u"prop:zoom", u"0.1,0.2,0.9"), S_OK);
    EXPECT_EQ(Get(u"prop:zoom"),
              u"0.000000000e+00,0.000000000e+00,1.000000000e+00,1.000000000e+00");
    EXPECT_TRUE(object->calls.empty());
    ASSERT_EQ(Set(u"prop:zoom", u"0.25,x,0.75,1,junk"), S_OK);
    const std::u16string kept = Get(u"prop:zoom");
    EXPECT_EQ(kept, u"2.500000000e-01,0.000000000e+00,7.500000000e-01,1.000000000e+00");
    EXPECT_EQ(object->texts[u"zoom"], kept);
}

TEST_F(SourcePropertyTest, MipmapsReachEveryObjectThatDrawsTheSource) {
    CVideoItem* item = AddItem();
    const ComPtr<RecordingRenderObject> own(new RecordingRenderObject);
    item->ownObject = own;
    const ComPtr<RecordingRenderObject> wrapper(new RecordingRenderObject);
    source->rotationWrapper = wrapper;
    ASSERT_EQ(Set(u"prop:mipmaps", u"5"), S_OK);
    EXPECT_EQ(Get(u"prop:mipmaps"), u"1");
    EXPECT_EQ(own->ints[u"params\\mipmaps"], 1);
    EXPECT_EQ(wrapper->ints[u"params\\mipmaps"], 1);
    // A group always draws with mipmaps.
    source->type = SOURCE_KIND_GROUP;
    ASSERT_EQ(Set(u"prop:mipmaps", u"0"), S_OK);
    EXPECT_EQ(Get(u"prop:mipmaps"), u"0");
    EXPECT_EQ(own->ints[u"params\\mipmaps"], 1);
    source->type = SOURCE_KIND_MEDIA_FILE;
    ASSERT_EQ(Set(u"prop:mipmaps", u"0"), S_OK);
    EXPECT_EQ(own->ints[u"params\\mipmaps"], 0);
    item->ownObject.Reset();
    source->rotationWrapper.Reset();
}

class OrientationTest : public SourcePropertyTest {
protected:
    void SetUp() override {
        SourcePropertyTest::SetUp();
        dialog.m_settings.m_outputWidth = 1280;
        dialog.m_settings.m_outputHeight = 720;
        item = AddItem();
        item->pos_left = 0.1f;
        item->pos_top = 0.1f;
        item->pos_right = 0.5f;
        item->pos_bottom = 0.3f;
        source->duplicationCallbacks.emplace_back(duplicate);
    }
    void TearDown() override {
        source->duplicationCallbacks.clear();
        SourcePropertyTest::TearDown();
    }
    RectF Position() const {
        return RectF{item->pos_left, item->pos_top, item->pos_right, item->pos_bottom};
    }

    CVideoItem* item = nullptr;
    ComPtr<CountingDuplicate> duplicate{new CountingDuplicate};
};

TEST_F(OrientationTest, AngleRebuildsTheRotationOnlyWhenItChanges) {
    ASSERT_EQ(Set(u"prop:or_angle", u"450"), S_OK);
    EXPECT_EQ(Get(u"prop:or_angle"), u"90");
    EXPECT_EQ(duplicate->told, 1);
    ASSERT_EQ(Set(u"prop:or_angle", u"90"), S_OK);
    EXPECT_EQ(duplicate->told, 1);
    std::u16string value;
    EXPECT_EQ(Get(u"prop:or_other", value), kSourceNameUnknown);
}

// Items turn to the view's aspect only when the source's quarter turn changes; the rotation is
// rebuilt after every set.
TEST_F(OrientationTest, EnableAndModeTurnItemsOnlyWhenTheQuarterTurnChanges) {
    ASSERT_EQ(Set(u"prop:or_angle", u"90"), S_OK);
    ASSERT_EQ(Set(u"prop:or_mode", u"2"), S_OK);
    const RectF before = Position();
    const int told = duplicate->told;

    ASSERT_EQ(Set(u"prop:or_enable", u"1"), S_OK);
    EXPECT_TRUE(source->IsRotatedQuarterTurn());
    EXPECT_NE(Position().right - Position().left, before.right - before.left);
    EXPECT_EQ(duplicate->told, told + 1);

    const RectF turned = Position();
    ASSERT_EQ(Set(u"prop:or_mode", u"1"), S_OK);  // still a quarter turn
    EXPECT_EQ(Position().left, turned.left);
    EXPECT_EQ(Position().right, turned.right);
    EXPECT_EQ(duplicate->told, told + 2);
    EXPECT_EQ(Get(u"prop:or_mode"), u"1");
}

TEST_F(SourcePropertyTest, RenderOptionsAndFlagsReadBack) {
    const struct {
        const WCHAR* name;
        const WCHAR* set;
        const char16_t* read;
    } cases[] = {
        {u"prop:fdeinterlace", u"3", u"3"},
        {u"prop:hdr", u"-1", u"-1"},
        {u"prop:yuvtorgb", u"bt709", u"bt709"},
        {u"prop:autoresdet", u"0", u"0"},
        {u"prop:keeploaded", u"9", u"1"},
        {u"prop:RefreshOnScnLoad", u"1", u"1"},
        {u"prop:RefreshOnSrcShow", u"x", u"0"},
        {u"prop:LowPower", u"0", u"0"},
        {u"prop:OpWhenFinished", u"2", u"2"},
        {u"prop:StartOnLoad", u"0", u"0"},
        {u"prop:StartOnSrcShow", u"1", u"1"},
        {u"prop:RememberPosition", u"0", u"0"},
        {u"prop:LastPosition", u"-5000000000", u"-5000000000"},
        {u"prop:DumpOnStart", u"3", u"1"},
        {u"prop:OutPoint", u"9000000000", u"9000000000"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(c.name, c.set), S_OK) << Narrow(CString(c.name));
        EXPECT_EQ(Get(c.name), c.read) << Narrow(CString(c.name));
    }
}

// In and out points go into the selected playlist entry too; without one only the settings
// change.
TEST_F(SourcePropertyTest, InAndOutPointsReachTheSelectedPlaylistEntry) {
    ASSERT_EQ(Set(u"prop:InPoint", u"7"), S_OK);
    EXPECT_EQ(source->InPoint, 7);
    source->item = u"a.mp4*0";
    // The selected entry's position becomes the source's.
    ASSERT_EQ(Set(u"prop:FilePlaylist", u"a.mp4*0*1*0*80*1*10*20*100p*"), S_OK);
    EXPECT_EQ(source->InPoint, 10);
    ASSERT_EQ(Set(u"prop:InPoint", u"3"), S_OK);
    ASSERT_EQ(Set(u"prop:OutPoint", u"4"), S_OK);
    ASSERT_EQ(source->playlist.size(), 1u);
    EXPECT_EQ(source->playlist[0].inPoint, 3);
    EXPECT_EQ(source->playlist[0].outPoint, 4);
    EXPECT_EQ(Get(u"prop:FilePlaylist"), u"a.mp4*0*1*0*80*1*3*4*100p*");
    ASSERT_EQ(Set(u"prop:CuePoints", u"5r,7"), S_OK);
    EXPECT_EQ(source->playlist[0].cuePoints, u"5r,7");
}

}  // namespace source_render_properties_test
