#include "control/automation/haldor_video_item.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_dialog.h"
#include "control/automation/dispatch_call_test_support.h"
#include "control/automation/haldor_proxy.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/com/module_lock.h"
#include "platform/webbrowser/web_browser.h"
#include "records/object_id.h"
#include "scenes/scene_test_support.h"

namespace {

using haldor::testing::CallDispatch;
using haldor::testing::IntegerVariant;
using haldor::testing::TextOf;
using haldor::testing::TextVariant;

class HaldorVideoItemTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        scene = NewScene(true);
        item = AddItem(*scene);
        // The scene configuration is saved into the cached presentation text; nothing reaches
        // the registry.
        dialog.m_initialised = 1;
    }
    void TearDown() override {
        scene.Reset();
        SceneUsersTest::TearDown();
    }

    ComPtr<IHaldorVideoItem> Wrap(CVideoItem* wrapped) {
        ComPtr<IHaldorVideoItem> object;
        EXPECT_EQ(CreateVideoItemObject(wrapped, uuidof<IHaldorVideoItem>(),
                                        reinterpret_cast<void**>(object.GetAddressOf())),
                  S_OK);
        return object;
    }

    static HRESULT Put(IHaldorVideoItem& object, const std::u16string& name,
                       const std::u16string& value) {
        BSTR nameText = SysAllocString(name.c_str());
        BSTR valueText = SysAllocString(value.c_str());
        const HRESULT hr = object.put_Property(nameText, valueText);
        SysFreeString(nameText);
        SysFreeString(valueText);
        return hr;
    }
    static HRESULT Get(IHaldorVideoItem& object, const std::u16string& name,
                       std::u16string* value = nullptr) {
        BSTR nameText = SysAllocString(name.c_str());
        BSTR got = nullptr;
        const HRESULT hr = object.get_Property(nameText, &got);
        if (value != nullptr) {
            *value = got != nullptr ? std::u16string(got, SysStringLen(got)) : u"";
        }
        SysFreeString(got);
        SysFreeString(nameText);
        return hr;
    }
    static HRESULT Interface(IHaldorVideoItem& object, const std::u16string& id,
                             ComPtr<IUnknown>& answer) {
        BSTR idText = SysAllocString(id.c_str());
        const HRESULT hr = object.get_Interface(idText, answer.ReleaseAndGetAddressOf());
        SysFreeString(idText);
        return hr;
    }

    // Whether the scene configuration was saved since the last call.
    bool Saved() {
        const bool saved = !dialog.m_settings.m_cachedPresentation.IsEmpty();
        dialog.m_settings.m_cachedPresentation.Empty();
        return saved;
    }

    ComPtr<CVideoPlaceConfig> scene;
    CVideoItem* item = nullptr;
};

TEST_F(HaldorVideoItemTest, TheLockHoldsOneCountWhateverTheClientAsksTwice) {
    ComPtr<IHaldorVideoItem> object = Wrap(item);
    std::u16string value;
    ASSERT_EQ(Get(*object, u"lockupdate", &value), S_OK);
    EXPECT_EQ(value, u"0");
    EXPECT_EQ(Put(*object, u"lockupdate", u"1"), S_OK);
    EXPECT_EQ(Put(*object, u"lockupdate", u"7"), S_OK);
    EXPECT_EQ(item->attachCount.load(), 1);
    ASSERT_EQ(Get(*object, u"lockupdate", &value), S_OK);
    EXPECT_EQ(value, u"1");
    EXPECT_EQ(Put(*object, u"lockupdate", u"0"), S_OK);
    EXPECT_EQ(Put(*object, u"lockupdate", u"0"), S_OK);
    EXPECT_EQ(item->attachCount.load(), 0);

    // The count held when the object goes is given back.
    EXPECT_EQ(Put(*object, u"lockupdate", u"1"), S_OK);
    object.Reset();
    EXPECT_EQ(item->attachCount.load(), 0);
}

TEST_F(HaldorVideoItemTest, OwnNamesAreExactSoOtherSpellingsGoToTheItem) {
    ComPtr<IHaldorVideoItem> object = Wrap(item);
    const HRESULT unknownName = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    EXPECT_EQ(Put(*object, u"LockUpdate", u"1"), unknownName);
    EXPECT_EQ(item->attachCount.load(), 0);
    EXPECT_EQ(Get(*object, u"Modified"), unknownName);
    // A failed write leaves the object unmodified.
    std::u16string value;
    ASSERT_EQ(Get(*object, u"modified", &value), S_OK);
    EXPECT_EQ(value, u"0");

    ASSERT_EQ(Put(*object, u"prop:visible", u"0"), S_OK);
    EXPECT_EQ(item->GetVisible(), 0);
    ASSERT_EQ(Get(*object, u"prop:visible", &value), S_OK);
    EXPECT_EQ(value, u"0");
    ASSERT_EQ(Get(*object, u"modified", &value), S_OK);
    EXPECT_EQ(value, u"1");
}

TEST_F(HaldorVideoItemTest, RefreshIsWrittenOnlyAndTheLockComesBackAfterIt) {
    ComPtr<IHaldorVideoItem> object = Wrap(item);
    ASSERT_EQ(Put(*object, u"lockupdate", u"1"), S_OK);
    EXPECT_EQ(Get(*object, u"refresh"), E_INVALIDARG);
    EXPECT_EQ(Put(*object, u"refresh", u""), S_OK);
    EXPECT_EQ(item->attachCount.load(), 1);
    // Also after a refresh-type write that fails.
    item->source.Reset();
    EXPECT_EQ(Put(*object, u"refresh", u""), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(item->attachCount.load(), 1);
}

TEST_F(HaldorVideoItemTest, ChangesAreSavedOnceAtTheEndOfTheClientsWork) {
    ComPtr<IHaldorVideoItem> object = Wrap(item);
    EXPECT_EQ(Put(*object, u"modified", u"0"), S_OK);
    EXPECT_FALSE(Saved());  // nothing was written

    ASSERT_EQ(Put(*object, u"lockupdate", u"1"), S_OK);
    ASSERT_EQ(Put(*object, u"prop:visible", u"0"), S_OK);
    ASSERT_EQ(Put(*object, u"prop:visible", u"1"), S_OK);
    EXPECT_FALSE(Saved());
    ASSERT_EQ(Put(*object, u"lockupdate", u"0"), S_OK);
    ASSERT_EQ(Put(*object, u"modified", u"0"), S_OK);
    EXPECT_TRUE(Saved());
    object.Reset();
    EXPECT_FALSE(Saved());  // the save is not repeated when the object goes

    // A client that goes without saying "modified" = "0" still gets its changes saved.
    object = Wrap(item);
    ASSERT_EQ(Put(*object, u"prop:visible", u"0"), S_OK);
    object.Reset();
    EXPECT_TRUE(Saved());
    // "modified" = "1" alone marks the object.
    object = Wrap(item);
    ASSERT_EQ(Put(*object, u"modified", u"1"), S_OK);
    object.Reset();
    EXPECT_TRUE(Saved());
}

TEST_F(HaldorVideoItemTest, AfterRemoveOnlyTheFlagsAnswer) {
    const ComPtr<CVideoItem> held(item);  // the scene's reference goes with the removal
    ComPtr<IHaldorVideoItem> object = Wrap(item);
    ASSERT_EQ(Put(*object, u"lockupdate", u"1"), S_OK);
    ASSERT_EQ(Put(*object, u"remove", u""), S_OK);
    EXPECT_EQ(RefCount(item), 1u);  // the object let the item go
    EXPECT_TRUE(scene->items.empty());
    EXPECT_EQ(item->attachCount.load(), 0);
    EXPECT_EQ(Get(*object, u"x"), E_UNEXPECTED);
    EXPECT_EQ(Put(*object, u"prop:visible", u"1"), E_UNEXPECTED);
    std::u16string value;
    ASSERT_EQ(Get(*object, u"lockupdate", &value), S_OK);
    EXPECT_EQ(value, u"1");
    EXPECT_EQ(Put(*object, u"lockupdate", u"0"), E_UNEXPECTED);
    EXPECT_EQ(Put(*object, u"modified", u"1"), S_OK);
    EXPECT_EQ(Put(*object, u"modified", u"0"), E_UNEXPECTED);
    ComPtr<IUnknown> answer;
    EXPECT_EQ(Interface(*object, u"{D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}", answer), E_NOINTERFACE);
}

TEST_F(HaldorVideoItemTest, InterfaceIdsGiveThisObjectOrTheSourcesEngineObjects) {
    ComPtr<IRenderObject> page;
    ASSERT_EQ(dialog.m_renderEngine->CreateObject(u"<object id=\"page\" type=\"activex\"/>",
                                                  nullptr, page.GetAddressOf()),
              S_OK);
    CVideoItem* webItem = AddItem(*scene, u"https://example.invalid/", SOURCE_KIND_ACTIVEX);
    webItem->source->renderObject = page;
    ComPtr<IHaldorVideoItem> web = Wrap(webItem);
    ComPtr<IHaldorVideoItem> plain = Wrap(item);

    const std::u16string browserId = u"{D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}";
    ComPtr<IUnknown> answer;
    ASSERT_EQ(Interface(*web, browserId, answer), S_OK);
    ComPtr<IWebBrowser2> browser;
    ASSERT_EQ(page->QueryInterface(uuidof<IWebBrowser2>(),
                                   reinterpret_cast<void**>(browser.GetAddressOf())),
              S_OK);
    EXPECT_EQ(answer.Get(), static_cast<IUnknown*>(browser.Get()));
    EXPECT_EQ(Interface(*plain, browserId, answer), E_NOINTERFACE);
    EXPECT_FALSE(answer);

    struct Case {
        std::u16string id;
        HRESULT expected;
    };
    const Case cases[] = {
        {u"{6598E8C6-CE22-45D7-B592-41BB55A9C5E3}", S_OK},  // IHaldorVideoItem
        {u"{6598e8c6-ce22-45d7-b592-41bb55a9c5e3}", S_OK},
        {u"{00020400-0000-0000-C000-000000000046}", S_OK},  // IDispatch
        {u"{DF0B3D60-548F-101B-8E65-08002B2BD119}", S_OK},  // ISupportErrorInfo
        {u"6598E8C6-CE22-45D7-B592-41BB55A9C5E3", E_NOINTERFACE},
        {u"IHaldorVideoItem", E_NOINTERFACE},
        {u"", E_NOINTERFACE},
        {u"{D27CDB6C-AE6D-11CF-96B8-444553540000}", E_NOINTERFACE},  // no Flash control here
        {u"{02A7052F-505C-430B-9DB1-DAE057FF1835}", E_NOINTERFACE},  // no graph
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Interface(*plain, c.id, answer), c.expected)
            << std::string(c.id.begin(), c.id.end());
        if (c.expected == S_OK) {
            ComPtr<IUnknown> identity;
            ASSERT_EQ(answer->QueryInterface(IID_IUnknown,
                                             reinterpret_cast<void**>(identity.GetAddressOf())),
                      S_OK);
            ComPtr<IUnknown> objectIdentity;
            ASSERT_EQ(plain->QueryInterface(
                          IID_IUnknown, reinterpret_cast<void**>(objectIdentity.GetAddressOf())),
                      S_OK);
            EXPECT_EQ(identity.Get(), objectIdentity.Get());
        }
    }
    BSTR id = SysAllocString(u"{D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}");
    EXPECT_EQ(web->put_Interface(id, page.Get()), E_NOTIMPL);
    EXPECT_EQ(web->put_Interface(id, nullptr), E_POINTER);
    SysFreeString(id);
    webItem->source->renderObject.Reset();
}

TEST_F(HaldorVideoItemTest, ACaptureDeviceWithoutItsOwnGraphHandsOutItsPreloadedGraph) {
    ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    ComPtr<IJXMediaGraph> shared;
    ASSERT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                               reinterpret_cast<void**>(shared.GetAddressOf())),
              S_OK);
    CVideoItem* camera = AddItem(*scene, u"@device:pnp:Camera", SOURCE_KIND_CAPTURE_DEVICE);
    ComPtr<IHaldorVideoItem> object = Wrap(camera);
    const std::u16string graphId = u"{02A7052F-505C-430B-9DB1-DAE057FF1835}";
    ComPtr<IUnknown> answer;
    EXPECT_EQ(Interface(*object, graphId, answer), E_NOINTERFACE);  // no entry yet

    // The entry's first graph, else its second.
    PreloadedSourceEntry& entry =
        dialog.m_preloadedSources[MakeObjectId(u"moniker", u"@device:pnp:Camera")];
    entry.sharedGraph = shared;
    ASSERT_EQ(Interface(*object, graphId, answer), S_OK);
    EXPECT_EQ(answer.Get(), static_cast<IUnknown*>(shared.Get()));

    // A graph of its own comes first.
    ComPtr<IJXMediaGraph> own;
    ASSERT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                               reinterpret_cast<void**>(own.GetAddressOf())),
              S_OK);
    camera->source->graphObject = own;
    ASSERT_EQ(Interface(*object, graphId, answer), S_OK);
    EXPECT_EQ(answer.Get(), static_cast<IUnknown*>(own.Get()));
    camera->source->graphObject.Reset();
    dialog.m_preloadedSources.clear();
}

TEST_F(HaldorVideoItemTest, TheObjectNeedsAnItemWithAnOwnerAndHoldsTheModuleWhileItLives) {
    const LONG before = ModuleLockCount();
    ComPtr<CVideoItem> orphan;
    ASSERT_EQ(CreateVideoItem(orphan), S_OK);
    IUnknown* made = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(CreateVideoItemObject(orphan.Get(), IID_IUnknown, reinterpret_cast<void**>(&made)),
              E_INVALIDARG);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(CreateVideoItemObject(nullptr, IID_IUnknown, reinterpret_cast<void**>(&made)),
              E_INVALIDARG);
    EXPECT_EQ(CreateVideoItemObject(item, IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(ModuleLockCount(), before);
    EXPECT_EQ(RefCount(orphan.Get()), 1u);

    ComPtr<IHaldorVideoItem> object = Wrap(item);
    EXPECT_EQ(ModuleLockCount(), before + 1);
    ComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(object->QueryInterface(uuidof<ISupportErrorInfo>(),
                                     reinterpret_cast<void**>(errorInfo.GetAddressOf())),
              S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(uuidof<IHaldorVideoItem>()), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    errorInfo.Reset();
    object.Reset();
    EXPECT_EQ(ModuleLockCount(), before);
}

TEST_F(HaldorVideoItemTest, CallsByDispatchIdAreCheckedBeforeAnythingRuns) {
    ComPtr<IHaldorVideoItem> object = Wrap(item);
    auto wrong = CallDispatch(*object, kDispidItemProperty, DISPATCH_PROPERTYPUT,
                              {TextVariant(u"lockupdate"), IntegerVariant(1)});
    EXPECT_EQ(wrong.hr, E_INVALIDARG);
    EXPECT_EQ(item->attachCount.load(), 0);

    ASSERT_EQ(CallDispatch(*object, kDispidItemProperty, DISPATCH_PROPERTYPUT,
                           {TextVariant(u"lockupdate"), TextVariant(u"1")})
                  .hr,
              S_OK);
    EXPECT_EQ(item->attachCount.load(), 1);
    auto got = CallDispatch(*object, kDispidItemProperty, DISPATCH_PROPERTYGET,
                            {TextVariant(u"lockupdate")});
    ASSERT_EQ(got.hr, S_OK);
    EXPECT_EQ(TextOf(got.value), u"1");
    VariantClear(&got.value);
    auto self = CallDispatch(*object, kDispidItemInterface, DISPATCH_PROPERTYGET,
                             {TextVariant(u"{6598E8C6-CE22-45D7-B592-41BB55A9C5E3}")});
    ASSERT_EQ(self.hr, S_OK);
    EXPECT_EQ(self.value.vt, VT_UNKNOWN);
    VariantClear(&self.value);
    EXPECT_EQ(CallDispatch(*object, 3, DISPATCH_PROPERTYGET, {}).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(HaldorVideoItemTest, TheAutomationObjectWrapsItsCurrentItem) {
    ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    ComPtr<IUnknown> current;
    EXPECT_EQ(proxy->get_VideoItem(current.GetAddressOf()), E_UNEXPECTED);
    ASSERT_EQ(proxy->SetCurrentVideoItem(item), S_OK);
    EXPECT_EQ(RefCount(item), 2u);  // the scene's reference and the object's
    ASSERT_EQ(proxy->get_VideoItem(current.GetAddressOf()), S_OK);
    ComPtr<IHaldorVideoItem> object;
    ASSERT_EQ(current->QueryInterface(uuidof<IHaldorVideoItem>(),
                                      reinterpret_cast<void**>(object.GetAddressOf())),
              S_OK);
    ASSERT_EQ(Put(*object, u"lockupdate", u"1"), S_OK);
    EXPECT_EQ(item->attachCount.load(), 1);
    object.Reset();
    current.Reset();

    // A new current item releases the previous object; one that cannot be wrapped leaves none.
    ComPtr<CVideoItem> orphan;
    ASSERT_EQ(CreateVideoItem(orphan), S_OK);
    EXPECT_EQ(proxy->SetCurrentVideoItem(orphan.Get()), E_INVALIDARG);
    EXPECT_EQ(item->attachCount.load(), 0);
    EXPECT_EQ(RefCount(item), 1u);
    EXPECT_FALSE(proxy->CurrentVideoItem());
    EXPECT_EQ(proxy->SetCurrentVideoItem(nullptr), S_OK);
}

}  // namespace
