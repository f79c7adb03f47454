// Making items in a scene: places, list positions, pasted configurations and lists, Internet
// shortcuts, shared sources and what a failed creation leaves behind.
#include "items/item_creation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/preloaded_sources.h"
#include "items/internet_shortcut.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/kernel/process_table_testing.h"
#include "records/game_source_list.h"
#include "scenes/group_test_support.h"
#include "scenes/scene_use_ref.h"

namespace {

constexpr char16_t kCamera[] = u"@device:pnp:cam-one";

class ItemFromSpecTest : public GroupTest {
protected:
    // Makes an item of `text` in `scene` with `request`; the item, or none on failure.
    CVideoItem* Make(CVideoPlaceConfig& scene, const CString& text,
                     SourceKind kind = SOURCE_KIND_MEDIA_FILE,
                     const ItemAddRequest& request = ItemAddRequest{}) {
        ComPtr<CVideoItem> item;
        const HRESULT hr =
            CreateItemFromSpec(&scene, request, text.GetString(), nullptr, kind, &item);
        return SUCCEEDED(hr) ? item.Get() : nullptr;
    }

    // The item element of `item`, as a copy writes it.
    static CString ItemXml(CVideoItem& item) {
        CXMLSerializeNode root(false, 0);
        EXPECT_EQ(root.NewDocument(), S_OK);
        CXMLSerializeNode element = root.GetChild(u"item", NODE_ELEMENT, false);
        EXPECT_TRUE(element.ExchangeObject(item));
        return root.GetDocumentXml();
    }

    static RectF Place(CVideoItem& item) {
        return RectF{item.pos_left, item.pos_top, item.pos_right, item.pos_bottom};
    }

    std::u16string WriteFile(const std::string& name, const std::string& bytes) {
        const auto path = stage.folder / name;
        haldor::files::testing::ScratchFolder::Write(path, bytes);
        return haldor::files::testing::ScratchFolder::ModelPath(path);
    }
};

TEST_F(ItemFromSpecTest, NewItemsTakeTheQuartersAndTheCentreInTurn) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const RectF expected[] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f},           {0, 0.5f, 0.5f, 1},
                              {0.5f, 0.5f, 1, 1}, {0.25f, 0.25f, 0.75f, 0.75f}, {0, 0, 0.5f, 0.5f}};
    for (const RectF& place : expected) {
        CVideoItem* item = Make(*scene, clip.c_str());
        ASSERT_NE(item, nullptr);
        ExpectRect(Place(*item), place);
    }
    ItemAddRequest placed;
    placed.position = RectF{0.1f, 0.2f, 0.3f, 0.4f};
    ExpectRect(Place(*Make(*scene, clip.c_str(), SOURCE_KIND_MEDIA_FILE, placed)),
               (RectF{0.1f, 0.2f, 0.3f, 0.4f}));
    ExpectRect(Place(*Make(*scene, u"", SOURCE_KIND_GROUP)), (RectF{0, 0, 1, 1}));
    // A counter read from a file that holds anything still gives a place.
    scene->defpos = -7;
    ExpectRect(Place(*Make(*scene, clip.c_str())), (RectF{0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(scene->defpos, 1);
}

TEST_F(ItemFromSpecTest, TheListPositionCountsFromTheEnd) {
    struct Row {
        INT listPosition;
        std::size_t index;
    };
    for (const Row& row : {Row{0, 2}, Row{2, 0}, Row{1, 1}, Row{-1, 2}, Row{3, 2}}) {
        ComPtr<CVideoPlaceConfig> scene = NewScene(true);
        AddItem(*scene);
        AddItem(*scene);
        ItemAddRequest request;
        request.listPosition = row.listPosition;
        CVideoItem* made = Make(*scene, clip.c_str(), SOURCE_KIND_MEDIA_FILE, request);
        ASSERT_NE(made, nullptr);
        const auto at = std::next(scene->items.begin(), static_cast<long>(row.index));
        EXPECT_EQ(at->Get(), made) << "list position " << row.listPosition;
        EXPECT_EQ(made->zorder, static_cast<INT>(row.index));
    }
}

TEST_F(ItemFromSpecTest, RefusalsMakeNothing) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* existing = AddItem(*scene);
    ItemAddRequest taken;
    taken.id = existing->id;
    ComPtr<CVideoItem> item;
    EXPECT_EQ(CreateItemFromSpec(scene.Get(), taken, clip.c_str(), nullptr, 1, &item),
              E_INVALIDARG);
    EXPECT_EQ(CreateItemFromSpec(scene.Get(), ItemAddRequest{}, nullptr, nullptr, 1, &item),
              E_POINTER);
    EXPECT_EQ(CreateItemFromSpec(scene.Get(), ItemAddRequest{}, u"<item", nullptr,
                                 kItemConfigurationKind, &item),
              E_FAIL);
    EXPECT_EQ(CreateItemFromSpec(scene.Get(), ItemAddRequest{}, u"<other/>", nullptr,
                                 kItemConfigurationKind, &item),
              E_FAIL);
    ComPtr<CVideoPlaceConfig> placeholder = NewScene();
    placeholder->placeholder = true;
    EXPECT_EQ(
        CreateItemFromSpec(placeholder.Get(), ItemAddRequest{}, clip.c_str(), nullptr, 1, &item),
        E_FAIL);
    EXPECT_EQ(CreateItemsFromConfig(placeholder.Get(), clip.c_str(), u"paste", nullptr, 0), E_FAIL);
    EXPECT_FALSE(item);
    EXPECT_EQ(scene->items.size(), 1u);
    EXPECT_TRUE(placeholder->items.empty());
}

TEST_F(ItemFromSpecTest, ARequestedIdAndTheRequestFlagsReachTheItem) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const GUID wanted{0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ItemAddRequest request = InteractiveAddRequest(u"drag_drop");
    request.id = wanted;
    CVideoItem* item = Make(*scene, clip.c_str(), SOURCE_KIND_MEDIA_FILE, request);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->id, wanted);
    EXPECT_EQ(item->fitOnce, 1);
    EXPECT_EQ(item->source->newlyAdded, 1);
    EXPECT_EQ(item->source->name, CString(clip.c_str()));
    EXPECT_EQ(Make(*scene, clip.c_str())->source->name, CString(clip.c_str()) + u" (1)");
}

TEST_F(ItemFromSpecTest, PastedItemsMakeOneItemEachAndOnlyTheFirstTakesTheGivenId) {
    ComPtr<CVideoPlaceConfig> source = NewScene();
    CVideoItem* a = AddItem(*source);
    a->alpha = 40;
    CVideoItem* b = AddItem(*source);
    b->alpha = 60;
    const CString pasted = CString(u" \r\n\t") + ItemXml(*a) + ItemXml(*b);
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const GUID first{0xABCDEF01, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(CreateItemsFromConfig(scene.Get(), pasted.GetString(), u"user_paste", &first, 0),
              S_OK);
    ASSERT_EQ(scene->items.size(), 2u);
    EXPECT_EQ(scene->items.front()->id, first);
    EXPECT_NE(scene->items.back()->id, first);
    EXPECT_NE(scene->items.back()->id, b->id) << "a pasted item keeps the id made for it";
    EXPECT_EQ(scene->items.front()->alpha, 40);
    EXPECT_EQ(scene->items.back()->alpha, 60);
    // A configuration keeps its place, unless the request re-places it.
    ExpectRect(Place(*scene->items.back()), Place(*b));
    for (INT replace : {0, 1}) {
        ItemAddRequest request;
        request.replace = replace;
        request.position = RectF{0.1f, 0.1f, 0.2f, 0.2f};
        ComPtr<CVideoItem> pastedAgain;
        ASSERT_EQ(CreateItemFromSpec(scene.Get(), request, ItemXml(*b).GetString(), nullptr,
                                     kItemConfigurationKind, &pastedAgain),
                  S_OK);
        ExpectRect(Place(*pastedAgain), replace != 0 ? *request.position : Place(*b));
    }
}

// Pasted XML that holds no item makes nothing and says so, whatever else it holds.
TEST_F(ItemFromSpecTest, PastedXmlWithoutAnItemFails) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    for (const WCHAR* text : {u"<placement name=\"x\"/>", u"<items><item/></items>", u"<!-- -->",
                              u"<configuration/>"}) {
        EXPECT_EQ(CreateItemsFromConfig(scene.Get(), text, u"user_paste", nullptr, 0), E_FAIL)
            << testing::PrintToString(std::u16string(text));
    }
    EXPECT_TRUE(scene->items.empty());
}

// An item pasted whose source carries the id of a source in use shares that source only when
// the paste asks for it; otherwise its own source takes a new id.
TEST_F(ItemFromSpecTest, APastedSourceIdIsSharedOnlyWithTheShareFlag) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* original = AddItem(*scene);
    const CString xml = ItemXml(*original);
    for (INT share : {0, 1}) {
        ComPtr<CVideoItem> pasted;
        ItemAddRequest request;
        request.share = share;
        ASSERT_EQ(CreateItemFromSpec(scene.Get(), request, xml.GetString(), nullptr,
                                     kItemConfigurationKind, &pasted),
                  S_OK);
        EXPECT_EQ(pasted->source == original->source, share != 0) << "share " << share;
        EXPECT_EQ(pasted->source->srcid == original->source->srcid, share != 0);
    }
}

// Ids stay unique however deep the pasted groups nest.
TEST_F(ItemFromSpecTest, APastedGroupRenewsTheIdsOfItsItemsAtEveryDepth) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* outer = AddGroup(*scene);
    CVideoItem* inner = AddGroup(*outer->source->nestedScene);
    CVideoItem* leaf = AddItem(*inner->source->nestedScene);
    ComPtr<CVideoItem> pasted;
    ASSERT_EQ(CreateItemFromSpec(scene.Get(), ItemAddRequest{}, ItemXml(*outer).GetString(),
                                 nullptr, kItemConfigurationKind, &pasted),
              S_OK);
    CVideoPlaceConfig* innerScene = pasted->GetGroupScene();
    ASSERT_NE(innerScene, nullptr);
    ASSERT_EQ(innerScene->items.size(), 1u);
    CVideoItem* pastedInner = innerScene->items.front().Get();
    CVideoPlaceConfig* leafScene = pastedInner->GetGroupScene();
    ASSERT_NE(leafScene, nullptr);
    ASSERT_EQ(leafScene->items.size(), 1u);
    EXPECT_NE(pasted->id, outer->id);
    EXPECT_NE(pastedInner->id, inner->id);
    EXPECT_NE(leafScene->items.front()->id, leaf->id);
}

TEST_F(ItemFromSpecTest, AListMakesAnItemOfEachFileOrAddressAndSkipsTheRest) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const std::u16string folder =
        haldor::files::testing::ScratchFolder::ModelPath(stage.folder.path());
    const CString list = CString(clip.c_str()) + u"\r\n" + folder.c_str() + u"\r" +
                         u"rtmp://example.invalid/live\n\n" + folder.c_str() + u"/missing.mp4 \r\n";
    EXPECT_EQ(CreateItemsFromConfig(scene.Get(), list.GetString(), u"drag_drop", nullptr, 0), S_OK);
    ASSERT_EQ(scene->items.size(), 2u);
    EXPECT_EQ(scene->items.front()->source->item, CString(clip.c_str()));
    EXPECT_EQ(scene->items.back()->source->item, CString(u"rtmp://example.invalid/live"));
    EXPECT_EQ(scene->items.back()->source->newlyAdded, 1) << "a list is a user's add";

    const CString unusable = CString(folder.c_str()) + u"\nnot a file";
    EXPECT_EQ(CreateItemsFromConfig(scene.Get(), unusable.GetString(), u"drag_drop", nullptr, 0),
              E_FAIL);
    EXPECT_EQ(scene->items.size(), 2u);
}

TEST_F(ItemFromSpecTest, AnInternetShortcutStandsForItsAddressUnlessItNamesNone) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const std::u16string named =
        WriteFile("page.URL",
                  "[Other]\r\nURL=http://wrong.invalid/\r\n[InternetShortcut]\r\n"
                  "  url = http://example.invalid/page \r\n");
    const std::u16string empty = WriteFile("empty.url", "[InternetShortcut]\r\nURL=\r\n");
    EXPECT_EQ(Make(*scene, named.c_str(), SOURCE_KIND_WEB_PAGE)->source->item,
              CString(u"http://example.invalid/page"));
    EXPECT_EQ(Make(*scene, empty.c_str(), SOURCE_KIND_WEB_PAGE)->source->item,
              CString(empty.c_str()));
    EXPECT_EQ(Make(*scene, named.c_str(), SOURCE_KIND_SCREEN)->source->item, CString(named.c_str()))
        << "only file-like kinds read shortcuts";
}

// A shortcut file is read up to one megabyte; a larger one is no shortcut.
TEST_F(ItemFromSpecTest, AShortcutFileIsReadUpToItsLimitAndNotOneBytePast) {
    const std::string address = "[InternetShortcut]\r\nURL=http://example.invalid/\r\n";
    const std::size_t limit = std::size_t{1} << 20;
    const std::u16string longest =
        WriteFile("longest.url", address + std::string(limit - address.size(), '\n'));
    const std::u16string longer =
        WriteFile("longer.url", address + std::string(limit + 1 - address.size(), '\n'));
    EXPECT_EQ(ReadInternetShortcutUrl(CString(longest.c_str())),
              CString(u"http://example.invalid/"));
    EXPECT_EQ(ReadInternetShortcutUrl(CString(longer.c_str())), CString());
}

TEST(InternetShortcutTest, AddressesHaveASchemeOfTwoLettersOrMore) {
    struct Row {
        const char16_t* text;
        bool url;
    };
    for (const Row& row :
         {Row{u"http://a", true}, Row{u"rtmp://h/app", true}, Row{u"about:blank", true},
          Row{u"a+b.c-d:x", true}, Row{u"C:\\clip.mp4", false}, Row{u"/home/clip.mp4", false},
          Row{u"1http:x", false}, Row{u"http", false}, Row{u"", false}}) {
        EXPECT_EQ(IsUrlText(row.text), row.url) << Utf16ToUtf8(row.text);
    }
}

// A shortcut of many lines is read in one pass.
TEST(InternetShortcutTest, AHugeProfileIsReadInOnePass) {
    std::u16string text = u"[InternetShortcut]\n";
    for (int i = 0; i < 200000; ++i) {
        text += u"Key=value\n[Other]\n";
    }
    text += u"[InternetShortcut]\nURL=http://late.invalid/\n";
    EXPECT_EQ(FindInternetShortcutUrl(text), CString(u"http://late.invalid/"));
}

class SharedItemTest : public ItemFromSpecTest {
protected:
    void SetUp() override {
        ItemFromSpecTest::SetUp();
        catalogue.Camera(kCamera, u"Camera").VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333);
        catalogue.Install();
    }

    // The device graphs go before the scenes: no source of the tests' scenes is shown by then.
    void TearDown() override {
        {
            CAutoLock lock(&dialog.m_sourcesLock);
            for (auto& [id, entry] : dialog.m_preloadedSources) {
                entry.ReleaseDeviceGraphs(nullptr);
            }
            dialog.m_preloadedSources.clear();
        }
        ItemFromSpecTest::TearDown();
    }

    haldor::devices::testing::CatalogueBuilder catalogue;
};

TEST_F(SharedItemTest, TheSameCameraTwiceSharesOneSourceAndOneEntry) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    SceneUseRef shown;
    shown.Assign(scene.Get(), 0);
    CVideoItem* first = Make(*scene, kCamera, SOURCE_KIND_CAPTURE_DEVICE);
    CString upper = kCamera;
    upper.MakeUpper();
    CVideoItem* second = Make(*scene, upper, SOURCE_KIND_CAPTURE_DEVICE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->source, second->source);
    EXPECT_EQ(first->source->items.size(), 2u);
    EXPECT_EQ(dialog.m_preloadedSources.size(), 1u);
    EXPECT_EQ(dialog.m_preloadedSources.count(first->source->BuildObjectId()), 1u);
    EXPECT_EQ(first->active, 1);

    // A media file added twice without sharing has two sources.
    CVideoItem* fileA = Make(*scene, clip.c_str());
    CVideoItem* fileB = Make(*scene, clip.c_str());
    EXPECT_NE(fileA->source, fileB->source);
    EXPECT_NE(fileA->source->srcid, fileB->source->srcid);
}

// A creation that fails to activate its item leaves no device entry behind it.
TEST_F(SharedItemTest, AFailedActivationUndoesTheSharedRegistration) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    SceneUseRef shown;
    shown.Assign(scene.Get(), 0);
    // Without a render engine the source cannot start.
    const ComPtr<IRenderEngine> engine = std::move(dialog.m_renderEngine);
    ComPtr<CVideoItem> item;
    const HRESULT hr = CreateItemFromSpec(scene.Get(), ItemAddRequest{}, kCamera, nullptr,
                                          SOURCE_KIND_CAPTURE_DEVICE, &item);
    dialog.m_renderEngine = engine;
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_FALSE(item);
    EXPECT_TRUE(scene->items.empty());
    EXPECT_TRUE(dialog.m_preloadedSources.empty()) << "registered for the item alone";

    // With the engine back the same camera starts and registers again.
    ASSERT_NE(Make(*scene, kCamera, SOURCE_KIND_CAPTURE_DEVICE), nullptr);
    EXPECT_EQ(dialog.m_preloadedSources.size(), 1u);
}

// A page's name loses what follows its first '*', or its query when the '?' comes first; a page
// named for the system's web browser is marked so.
TEST_F(ItemFromSpecTest, APagesNameLosesItsExtraDataAndItsQueryBeforeIt) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    struct Case {
        const char16_t* text;
        const char16_t* name;
        INT systemWebBrowser;
    };
    const Case cases[] = {
        {u"https://pages.test/panel.html*w=400", u"https://pages.test/panel.html", 0},
        {u"https://pages.test/panel.html?a=1*w=400", u"https://pages.test/panel.html", 0},
        {u"https://pages.test/panel.html*w=400?a=1", u"https://pages.test/panel.html", 0},
        // A query without extra data stays.
        {u"https://pages.test/panel.html?a=1", u"https://pages.test/panel.html?a=1", 0},
        {u"https://pages.test/old.IE.html*w=1", u"https://pages.test/old.IE.html", 1},
        {u"https://pages.test/old.ie.mht", u"https://pages.test/old.ie.mht", 1},
    };
    for (const Case& c : cases) {
        CVideoItem* item = Make(*scene, c.text, SOURCE_KIND_WEB_PAGE);
        ASSERT_NE(item, nullptr) << testing::PrintToString(std::u16string(c.text));
        EXPECT_EQ(item->source->name, CString(c.name));
        EXPECT_EQ(item->source->systemWebBrowser, c.systemWebBrowser);
        EXPECT_EQ(item->source->item, CString(c.text)) << "the source keeps its whole text";
        scene->items.clear();
    }
    // Markup is named as it is.
    CVideoItem* markup = Make(*scene, u"<p>a*b</p>", SOURCE_KIND_WEB_PAGE);
    ASSERT_NE(markup, nullptr);
    EXPECT_EQ(markup->source->name, CString(u"<p>a*b</p>"));
}

// A game item from a running process: its description names the process, the launcher that
// started it is found by the related-parent names, and the options a caller gives win.
TEST_F(ItemFromSpecTest, AGameItemDescribesItsProcessAndItsLauncher) {
    process_testing::SetFakeProcesses({
        {.id = 500, .imagePath = u"\\Device\\HarddiskVolume1\\Store\\Launcher.exe"},
        {.id = 501, .imagePath = u"\\Device\\HarddiskVolume1\\Games\\Quest.exe", .parentId = 500},
    });
    dialog.m_settings.m_gameSourceRelatedParents = u"launcher.exe";
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CZorvicGameSourceXML_src process;
    process.pid = 501;
    process.handle = 42;
    process.GapiType = u"dx11";

    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateItemFromProcess(scene.Get(), ItemAddRequest{}, process, 3, nullptr, &item),
              S_OK);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->source->type, SOURCE_KIND_GAME);
    EXPECT_EQ(item->source->name, CString(u"Quest.exe (PID: 501), handle: 42 (dx11)\n"));
    EXPECT_EQ(item->source->GameCapTrackActive, 3);
    CXMLSerializeNode text(true, 0);
    ASSERT_TRUE(text.LoadDocument(item->source->item, false));
    const haldor::xml::Node src = text.node.ChildElement(u"src");
    EXPECT_EQ(src.Attribute(u"pid").Text(), CString(u"501"));
    EXPECT_EQ(src.Attribute(u"imagename").Text(),
              CString(u"\\Device\\HarddiskVolume1\\Games\\Quest.exe"));
    EXPECT_EQ(src.Attribute(u"relatedparent").Text(),
              CString(u"\\Device\\HarddiskVolume1\\Store\\Launcher.exe"));

    // The caller's options: its description, its own related parent and replacement.
    ASSERT_EQ(CreateItemFromProcess(
                  scene.Get(), ItemAddRequest{}, process, 0,
                  u"<o desc=\"Quest\" relatedparent=\"C:\\L.exe\" replace=\"pause.png\"/>", &item),
              S_OK);
    EXPECT_EQ(item->source->name, CString(u"Quest"));
    CXMLSerializeNode second(true, 0);
    ASSERT_TRUE(second.LoadDocument(item->source->item, false));
    const haldor::xml::Node given = second.node.ChildElement(u"src");
    EXPECT_EQ(given.Attribute(u"relatedparent").Text(), CString(u"C:\\L.exe"));
    EXPECT_EQ(given.Attribute(u"replace").Text(), CString(u"pause.png"));

    // With game sources switched off nothing is made, and that is no failure.
    dialog.m_settings.m_gameSources = 0;
    const std::size_t count = scene->items.size();
    ComPtr<CVideoItem> none;
    EXPECT_EQ(CreateItemFromProcess(scene.Get(), ItemAddRequest{}, process, 0, nullptr, &none),
              S_OK);
    EXPECT_FALSE(none);
    EXPECT_EQ(scene->items.size(), count);
    process_testing::ResetProcesses();
}

TEST_F(ItemFromSpecTest, SceneContainsItemLooksOneGroupDeep) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* direct = AddItem(*scene);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* inGroup = AddItem(*group->source->nestedScene);
    CVideoItem* inner = AddGroup(*group->source->nestedScene);
    CVideoItem* deep = AddItem(*inner->source->nestedScene);
    EXPECT_TRUE(SceneContainsItem(scene.Get(), direct, false));
    EXPECT_FALSE(SceneContainsItem(scene.Get(), inGroup, false));
    EXPECT_TRUE(SceneContainsItem(scene.Get(), inGroup, true));
    EXPECT_FALSE(SceneContainsItem(scene.Get(), deep, true));
}

TEST_F(ItemFromSpecTest, ClearingAndRemovingBindItemsToTheDefaultScene) {
    ComPtr<CVideoPlaceConfig> defaultScene = NewScene();
    defaultScene->placeholder = true;
    dialog.presentation.defaultScene = defaultScene;
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    ComPtr<CVideoItem> kept(AddItem(*scene));
    ComPtr<CVideoItem> removed(AddItem(*scene));
    SceneRemoveItem(scene.Get(), removed.Get());
    EXPECT_EQ(scene->items.size(), 1u);
    EXPECT_EQ(removed->scene, defaultScene.Get());

    ComPtr<CVideoPlaceConfig> internal = NewScene();
    AddItem(*internal);
    dialog.presentation.internalScenes[u"i1"] = internal;
    ClearPlacementConfigs(dialog.presentation);
    EXPECT_TRUE(dialog.presentation.placements.empty());
    EXPECT_TRUE(dialog.presentation.internalScenes.empty());
    EXPECT_TRUE(scene->items.empty());
    EXPECT_TRUE(internal->items.empty());
    EXPECT_EQ(kept->scene, defaultScene.Get());
    EXPECT_EQ(kept->active, 0);
    dialog.presentation.defaultScene.Reset();
}

// Pasted text is outside input: a paste of very many items stops at the cap, each item costing
// one pass over the presentation.
TEST_F(ItemFromSpecTest, APasteOfManyItemsStopsAtTheCap) {
    ComPtr<CVideoPlaceConfig> source = NewScene();
    const CString one = ItemXml(*AddItem(*source));
    CString pasted;
    for (int i = 0; i < kMaxItemsPerConfig + 50; ++i) {
        pasted += one;
    }
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    EXPECT_EQ(CreateItemsFromConfig(scene.Get(), pasted.GetString(), u"user_paste", nullptr, 0),
              S_OK);
    EXPECT_EQ(scene->items.size(), static_cast<std::size_t>(kMaxItemsPerConfig));
}

}  // namespace
