#include "scenes/presentation_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "common/xml/xml_test_folder.h"
#include "items/video_item.h"
#include "platform/com/com_test_objects.h"
#include "scenes/presentation_test_support.h"

namespace {

using haldor::xml::ScratchFolder;

CVideoItem* AddItem(CVideoPlaceConfig& scene, const char16_t* name) {
    ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
    item->source->name = name;
    scene.items.push_back(item);
    item->SetSceneConfig(&scene);
    return item.Get();
}

CVideoPlaceConfig* AddScene(CVideoPlacementXML& presentation, const char16_t* name) {
    ComPtr<CVideoPlaceConfig> scene;
    EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    scene->name = name;
    presentation.placements.push_back(scene);
    return scene.Get();
}

// Groups nested three deep, item and scene presets, a playlist with cue points, cameras and
// script properties: every part a presentation file carries.
void FillPresentation(CVideoPlacementXML& presentation) {
    presentation.cur = 1;
    CVideoPlaceConfig* main = AddScene(presentation, u"Main");
    ComPtr<CScenePreset> scenePreset;
    ASSERT_EQ(CreateScenePreset(scenePreset), S_OK);
    scenePreset->name = u"Preset 1";
    scenePreset->trtime = 400;
    main->presets.push_back(scenePreset);
    main->preset_id = scenePreset->id;
    main->preset_trfunc = u"easeInOut";
    main->trid = u"stinger:C:\\clips\\wipe.webm";
    main->trtime = 1200;
    main->defpos = 2;

    CVideoItem* clip = AddItem(*main, u"Clip");
    clip->pos_left = 0.25f;
    clip->alpha = 200;
    clip->source->type = SOURCE_KIND_MEDIA_FILE;
    clip->source->FilePlaylist =
        u"a.mp4*0*1*0,3*80*1*10*20*500p,100*|b.mp4*0*0*0*100*0*30*40**|c.mp4**1*0,0*50*2*0*0**";
    clip->source->RebuildPlaylist();
    clip->source->item = u"a.mp4*0*2";
    clip->source->CuePoints = u"500p,100,300s";
    clip->source->ParseCuePoints();
    ComPtr<CVideoItemPreset> itemPreset;
    ASSERT_EQ(CreateVideoItemPreset(itemPreset), S_OK);
    itemPreset->id = scenePreset->id;
    itemPreset->alpha = 128;
    itemPreset->pos = RectF{0.1f, 0.2f, 0.3f, 0.4f};
    clip->presets.push_back(itemPreset);

    CVideoPlaceConfig* scene = main;
    for (const char16_t* level : {u"Level 1", u"Level 2", u"Level 3"}) {
        CVideoItem* group = AddItem(*scene, u"Group");
        group->source->type = SOURCE_KIND_GROUP;
        scene = group->source->nestedScene.Get();
        scene->name = level;
        AddItem(*scene, u"Beside")->rotate_z = 90;
    }
    AddItem(*scene, u"Leaf")->source->item = u"leaf.png";

    AddScene(presentation, u"Empty");

    CVideoPlaceGlobalCam& camera = presentation.global.cameras[u"@device:b"];
    camera.id = u"@device:b";
    camera.width = 1280;
    camera.height = 720;
    camera.frametime = 333333;
    camera.xbarroute1 = u"0,1";
    presentation.global.cameras[u"@device:a"].id = u"@device:a";

    presentation.scriptproperty[u"g"].presproperty[u"b"] = u"2";
    presentation.scriptproperty[u"g"].presproperty[u"a"] = u"1";
    presentation.scriptproperty[u"page"].presproperty[u"state"] = u"{\"x\":\"<&>\"}";
}

// The names of the nested scenes inside the first group of `scene`, outermost first.
std::string NestedNames(const CVideoPlaceConfig& scene) {
    std::string names;
    const CVideoPlaceConfig* current = &scene;
    for (;;) {
        const CVideoItem* group = nullptr;
        for (const ComPtr<CVideoItem>& item : current->items) {
            if (item->source->type == SOURCE_KIND_GROUP) {
                group = item.Get();
                break;
            }
        }
        if (group == nullptr) {
            return names;
        }
        current = group->source->nestedScene.Get();
        names += Narrow(current->name) + "(" + std::to_string(current->items.size()) + ");";
    }
}

TEST(PresentationFileTest, SavingLoadingAndSavingAgainGivesTheSameBytesInBothModes) {
    const ScratchFolder folder;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CHaldorDlg original;
        FillPresentation(original.presentation);
        const std::string first = folder.File("first.HPres");
        ASSERT_EQ(SavePresentationFile(original.presentation, CString(Utf8ToUtf16(first)), mode),
                  S_OK);

        CHaldorDlg loaded;
        ASSERT_EQ(LoadPresentationFile(loaded.presentation, CString(Utf8ToUtf16(first))), S_OK);
        const std::string second = folder.File("second.HPres");
        ASSERT_EQ(SavePresentationFile(loaded.presentation, CString(Utf8ToUtf16(second)), mode),
                  S_OK);
        const std::string bytes = ScratchFolder::Read(first);
        EXPECT_EQ(ScratchFolder::Read(second), bytes);
        EXPECT_EQ(bytes.rfind("<configuration cur=\"1\">", 0), 0u) << "no declaration";
        EXPECT_EQ(folder.Listing(), "first.HPres;second.HPres;") << "no temporary file is left";

        // What was read is the model that was saved, not only the same text.
        const CVideoPlacementXML& p = loaded.presentation;
        EXPECT_EQ(p.cur, 1);
        EXPECT_EQ(SceneNames(p), "Main;Empty;");
        const CVideoPlaceConfig& main = *p.placements.front();
        EXPECT_EQ(main.owner, &loaded);
        EXPECT_EQ(NestedNames(main), "Level 1(2);Level 2(2);Level 3(2);");
        EXPECT_EQ(main.trid, u"stinger:C:\\clips\\wipe.webm");
        ASSERT_EQ(main.presets.size(), 1u);
        EXPECT_EQ(main.preset_id, main.presets.front()->id);
        const CVideoItem& clip = *main.items.front();
        EXPECT_EQ(clip.owner, &loaded);
        EXPECT_EQ(clip.source->owner, &loaded);
        EXPECT_EQ(clip.pos_left, 0.25f);
        ASSERT_EQ(clip.presets.size(), 1u);
        EXPECT_EQ(clip.presets.front()->alpha, 128);
        ASSERT_EQ(clip.source->playlist.size(), 3u);
        EXPECT_EQ(clip.source->playlist[0].repeat, 3);
        EXPECT_EQ(clip.source->playlist[0].inPoint, 10);
        ASSERT_EQ(clip.source->cuePointList.size(), 3u);
        EXPECT_EQ(clip.source->cuePointList.front().time, 100);
        INT playCount = 0;
        EXPECT_EQ(clip.source->FindSelectedPlaylistEntry(playCount), 0);
        EXPECT_EQ(playCount, 2);
        EXPECT_EQ(p.global.cameras.size(), 2u);
        EXPECT_EQ(p.global.cameras.at(u"@device:b").frametime, 333333);
        EXPECT_EQ(p.scriptproperty.at(u"page").presproperty.at(u"state"), u"{\"x\":\"<&>\"}");
    }
}

TEST(PresentationFileTest, TheModesDifferOnlyInHowTheGroupsArePacked) {
    const ScratchFolder folder;
    CVideoPlacementXML presentation;
    FillPresentation(presentation);
    const std::string single = folder.File("single.HPres");
    const std::string packed = folder.File("packed.HPres");
    ASSERT_EQ(SavePresentationFile(presentation, CString(Utf8ToUtf16(single)), 0), S_OK);
    ASSERT_EQ(SavePresentationFile(presentation, CString(Utf8ToUtf16(packed)), 1), S_OK);
    const std::string singleBytes = ScratchFolder::Read(single);
    const std::string packedBytes = ScratchFolder::Read(packed);
    EXPECT_NE(singleBytes.find(" pos_left=\"2.500000000e-01\""), std::string::npos);
    EXPECT_EQ(packedBytes.find(" pos_left="), std::string::npos);
    EXPECT_NE(packedBytes.find(" pos=\"l:2.500000000e-01|"), std::string::npos);

    // Either file reads into the same model.
    CVideoPlacementXML fromPacked;
    ASSERT_EQ(LoadPresentationFile(fromPacked, CString(Utf8ToUtf16(packed))), S_OK);
    const std::string again = folder.File("again.HPres");
    ASSERT_EQ(SavePresentationFile(fromPacked, CString(Utf8ToUtf16(again)), 0), S_OK);
    EXPECT_EQ(ScratchFolder::Read(again), singleBytes);
}

// A save writes the text as the records go; the presentation's records write in document
// order, so none of it has to go through a tree, and the text is what the tree would print.
TEST(PresentationFileTest, ASaveIsWrittenStraightAsTextEqualToTheTreesInBothModes) {
    CVideoPlacementXML presentation;
    FillPresentation(presentation);
    auto write = [&presentation](CXMLSerializeNode& node) {
        return presentation.ExchangeXml(node);
    };
    for (int mode : {0, 1}) {
        std::string text;
        bool streamed = false;
        ASSERT_EQ(
            CXMLSerializeNode::WriteDocumentText(u"configuration", mode, write, text, &streamed),
            S_OK);
        EXPECT_TRUE(streamed) << mode;
        CXMLSerializeNode root(false, mode);
        ASSERT_EQ(root.NewDocument(), S_OK);
        CXMLSerializeNode configuration = root.GetChild(u"configuration", NODE_ELEMENT, true);
        ASSERT_TRUE(presentation.ExchangeXml(configuration));
        EXPECT_EQ(text, root.document->XmlUtf8()) << mode;
    }
}

TEST(PresentationFileTest, TheBuiltInTextLoadsFourEmptyScenes) {
    CVideoPlacementXML presentation;
    ASSERT_EQ(LoadPresentationFile(presentation, kBuiltInPresentation), S_OK);
    EXPECT_EQ(SceneNames(presentation), "Scene 1;Scene 2;Scene 3;Scene 4;");
    for (const ComPtr<CVideoPlaceConfig>& scene : presentation.placements) {
        EXPECT_TRUE(scene->items.empty());
    }
}

TEST(PresentationFileTest, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
    const ScratchFolder folder;
    CVideoPlacementXML presentation;
    FillPresentation(presentation);
    const std::string path = folder.File("show.HPres");
    ScratchFolder::Write(path, "old content");
    ScratchFolder::Write(folder.File("plain-file"), "x");
    struct Case {
        std::string path;
        HRESULT expected;
    };
    const std::vector<Case> cases{
        {folder.File("missing/show.HPres"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {folder.File("plain-file/show.HPres"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SavePresentationFile(presentation, CString(Utf8ToUtf16(c.path)), 0), c.expected)
            << c.path;
    }

    // A model that cannot be written whole (a group that shows itself) keeps the old file too.
    CVideoItem* group = AddItem(*presentation.placements.front(), u"Loop");
    group->source->type = SOURCE_KIND_GROUP;
    group->source->nestedScene->items.emplace_back(group);
    EXPECT_EQ(SavePresentationFile(presentation, CString(Utf8ToUtf16(path)), 0), E_FAIL);
    group->source->nestedScene->items.clear();  // the loop of references would never be freed

    EXPECT_EQ(ScratchFolder::Read(path), "old content");
    EXPECT_EQ(folder.Listing(), "plain-file;show.HPres;") << "no temporary file is left";
}

// A text with one of each kind of unit XML cannot hold, and what the file keeps of it.
const std::u16string kOddText(
    u"A\0B\u0001C\xD800"
    u"D\uFFFFE\xDC00",
    10);
constexpr const char16_t* kOddTextWritten = u"ABCDE";

// The text fields of each kind a presentation writes: scene, preset, item and source attributes,
// element texts (script and source property values) and map keys (property names and groups).
struct OddField {
    const char* what;
    CString& (*field)(CVideoPlacementXML&);
};
CVideoPlaceConfig& MainScene(CVideoPlacementXML& p) {
    return *p.placements.front();
}
CVideoItem& Clip(CVideoPlacementXML& p) {
    return *MainScene(p).items.front();
}
const OddField kOddFields[] = {
    {"scene name", [](CVideoPlacementXML& p) -> CString& { return MainScene(p).name; }},
    {"scene transition", [](CVideoPlacementXML& p) -> CString& { return MainScene(p).trid; }},
    {"preset name",
     [](CVideoPlacementXML& p) -> CString& { return MainScene(p).presets.front()->name; }},
    {"item overlay", [](CVideoPlacementXML& p) -> CString& { return Clip(p).OverlayURL; }},
    {"source name", [](CVideoPlacementXML& p) -> CString& { return Clip(p).source->name; }},
    {"source script", [](CVideoPlacementXML& p) -> CString& { return Clip(p).source->BrowserJs; }},
    {"source property",
     [](CVideoPlacementXML& p) -> CString& { return Clip(p).source->presproperty[u"odd"]; }},
    {"script property",
     [](CVideoPlacementXML& p) -> CString& { return p.scriptproperty[u"g"].presproperty[u"a"]; }},
};

TEST(PresentationFileTest, TextsXmlCannotHoldNeitherFailTheSaveNorChangeTheModel) {
    const ScratchFolder folder;
    const CString odd(kOddText);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CHaldorDlg dialog;
        CVideoPlacementXML& presentation = dialog.presentation;
        FillPresentation(presentation);
        for (const OddField& f : kOddFields) {
            f.field(presentation) = odd;
        }
        Clip(presentation).source->presproperty[odd] = u"keyed";
        presentation.scriptproperty[u"g"].presproperty[odd] = u"keyed";
        presentation.scriptproperty[odd].presproperty[u"x"] = u"grouped";

        const std::string path = folder.File("odd.HPres");
        ASSERT_EQ(SavePresentationFile(presentation, CString(Utf8ToUtf16(path)), mode), S_OK);
        for (const OddField& f : kOddFields) {
            EXPECT_EQ(f.field(presentation), odd) << f.what << ": the model keeps its text";
        }
        EXPECT_EQ(Clip(presentation).source->presproperty.count(odd), 1u);
        EXPECT_EQ(presentation.scriptproperty.count(odd), 1u);
        const std::string bytes = ScratchFolder::Read(path);
        EXPECT_EQ(bytes.find("&#"), std::string::npos) << "no character reference XML forbids";
        EXPECT_EQ(bytes.find('\0'), std::string::npos);

        CHaldorDlg reloaded;
        ASSERT_EQ(LoadPresentationFile(reloaded.presentation, CString(Utf8ToUtf16(path))), S_OK);
        for (const OddField& f : kOddFields) {
            EXPECT_EQ(f.field(reloaded.presentation), kOddTextWritten) << f.what;
        }
        EXPECT_EQ(Clip(reloaded.presentation).source->presproperty.at(kOddTextWritten), u"keyed");
        const auto& group = reloaded.presentation.scriptproperty.at(u"g").presproperty;
        EXPECT_EQ(group.at(kOddTextWritten), u"keyed");
        EXPECT_EQ(reloaded.presentation.scriptproperty.at(kOddTextWritten).presproperty.at(u"x"),
                  u"grouped");
        EXPECT_EQ(SceneNames(reloaded.presentation), "ABCDE;Empty;");
    }
}

// `levels` group levels inside the first scene, in a "configuration" document.
CString NestedGroups(int levels) {
    std::u16string text = u"<configuration><placement name=\"top\">";
    for (int level = 0; level < levels; ++level) {
        text += u"<item type=\"12\"><placement name=\"n\">";
    }
    for (int level = 0; level < levels; ++level) {
        text += u"</placement></item>";
    }
    return CString(text + u"</placement></configuration>");
}

TEST(PresentationFileTest, DamagedOrHostileDocumentsLoadWhatIsSoundOrFailCleanly) {
    struct Case {
        const char* what;
        CString text;
        HRESULT expected;
        const char* scenes;  // afterwards; "kept;" when the presentation is unchanged
    };
    const std::vector<Case> cases{
        {"not XML", u"<configuration><placement>", E_INVALIDARG, "kept;"},
        {"wrong root", u"<presentation><placement name=\"x\"/></presentation>", E_INVALIDARG,
         "kept;"},
        {"two roots", u"<configuration/><configuration/>", E_INVALIDARG, "kept;"},
        // The entity is never expanded, so nothing outside the text is read.
        {"a DTD with an external entity",
         u"<!DOCTYPE c [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><configuration>"
         u"<placement name=\"&e;\"/></configuration>",
         S_OK, "&e;;"},
        {"10,000 levels of nesting", NestedGroups(5000), E_INVALIDARG, "kept;"},
        {"groups nested past the limit", NestedGroups(400), S_FALSE, "top;"},
        {"groups nested to the limit", NestedGroups(kMaxSceneNesting - 1), S_OK, "top;"},
        {"a scene nested in itself by id",
         u"<configuration><placement id=\"{11111111-2222-3333-4444-555555555555}\"><item "
         u"type=\"12\"><placement id=\"{11111111-2222-3333-4444-555555555555}\"/></item>"
         u"</placement></configuration>",
         S_OK, ";"},
        {"unknown elements",
         u"<configuration><x><y/></x><placement name=\"a\"/>text</configuration>", S_OK, "a;"},
        {"absurd numbers",
         u"<configuration cur=\"1e999\"><placement name=\"a\" trtime=\"-99999999999999\" "
         u"id=\"{not-a-guid}\"><item alpha=\"99999999999\" type=\"4294967297\"/></placement>"
         u"</configuration>",
         S_OK, "a;"},
    };
    for (const Case& c : cases) {
        CHaldorDlg dialog;
        CVideoPlacementXML& presentation = dialog.presentation;
        AddScene(presentation, u"kept");
        EXPECT_EQ(LoadPresentationFile(presentation, c.text), c.expected) << c.what;
        EXPECT_EQ(SceneNames(presentation), c.scenes) << c.what;
    }
}

TEST(PresentationFileTest, GroupsDeeperThanTheLimitAreCutAtTheLimit) {
    CVideoPlacementXML presentation;
    ASSERT_EQ(LoadPresentationFile(presentation, NestedGroups(400)), S_FALSE);
    // Every scene down to the deepest allowed holds its group item; that item's own nested scene
    // is not read.
    std::string expected;
    for (int level = 2; level <= kMaxSceneNesting; ++level) {
        expected += "n(1);";
    }
    EXPECT_EQ(NestedNames(*presentation.placements.front()), expected + "(0);");
}

// Every list of a scene is read in one pass over its elements: a scene of 100,000 items used to
// take minutes, counting the items again for every item made.
TEST(PresentationFileTest, TwentyFiveThousandItemsLoadInOnePass) {
    constexpr int kItems = 25000;
    std::u16string text = u"<configuration><placement name=\"big\">";
    for (int i = 0; i < kItems; ++i) {
        text += i % 2 == 0 ? u"<item alpha=\"7\"/>" : u"<item alpha=\"9\"/>";
    }
    text += u"<preset name=\"p\"/></placement></configuration>";

    CHaldorDlg dialog;
    ASSERT_EQ(LoadPresentationFile(dialog.presentation, CString(text)), S_OK);
    ASSERT_EQ(dialog.presentation.placements.size(), 1u);
    const CVideoPlaceConfig& scene = MainScene(dialog.presentation);
    ASSERT_EQ(scene.items.size(), static_cast<std::size_t>(kItems));
    EXPECT_EQ(scene.items.front()->alpha, 7);
    EXPECT_EQ(scene.items.back()->alpha, 9);
    EXPECT_EQ(scene.items.back()->scene, &scene);
    EXPECT_EQ(scene.items.back()->owner, &dialog);
    EXPECT_EQ(scene.presets.size(), 1u);
}

TEST(PresentationFileTest, AMissingFileIsReportedAndChangesNothing) {
    const ScratchFolder folder;
    CVideoPlacementXML presentation;
    AddScene(presentation, u"kept");
    EXPECT_EQ(LoadPresentationFile(presentation, CString(Utf8ToUtf16(folder.File("none.HPres")))),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(LoadPresentationFile(presentation, CString()), E_INVALIDARG);
    EXPECT_EQ(SceneNames(presentation), "kept;");
}

}  // namespace
