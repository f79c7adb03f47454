#include "control/plugins/global_script_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/script_dll_property_bag_factory.h"
#include "app/script_dll_property_bag_xml.h"
#include "htmlui/control_html_dlg.h"
#include "platform/com/com_ptr.h"

namespace {

// References held on `object`, seen through the count AddRef answers.
ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

ComPtr<CZorvicScriptDllPropertyBagXml> MakeBag() {
    ComPtr<CZorvicScriptDllPropertyBagXml> bag;
    EXPECT_EQ(haldor::app::CreatePropertyBag(bag.GetAddressOf()), S_OK);
    return bag;
}

TEST(GlobalScriptContextTest, ANewContextIsEmptyWithItsWindowNotYetMade) {
    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
    EXPECT_EQ(context->PropertyBag(), nullptr);
    EXPECT_EQ(context->SignerNameCheck(), 0);
    EXPECT_TRUE(context->LibraryList().IsEmpty());
    EXPECT_EQ(context->LoadedModuleCount(), 0u);
    EXPECT_EQ(context->ScriptWindow().GetSafeHwnd(), nullptr);
}

TEST(GlobalScriptContextTest, TheFactoryReplacesWhatTheSlotHeldAndReleasesIt) {
    ComPtr<CGlobalScriptContext> slot;
    ASSERT_EQ(CreateGlobalScriptContext(slot.GetAddressOf()), S_OK);
    ComPtr<CGlobalScriptContext> first = slot;
    ASSERT_EQ(CreateGlobalScriptContext(slot.GetAddressOf()), S_OK);
    EXPECT_NE(slot.Get(), first.Get());
    EXPECT_EQ(first.Detach()->Release(), 0u);
}

TEST(GlobalScriptContextTest, HoldsItsBagWithAReferenceUntilReplacedOrDestroyed) {
    const ComPtr<CZorvicScriptDllPropertyBagXml> bag = MakeBag();
    const ComPtr<CZorvicScriptDllPropertyBagXml> other = MakeBag();
    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);

    context->SetPropertyBag(bag.Get());
    EXPECT_EQ(References(bag.Get()), 2u);
    context->SetPropertyBag(bag.Get());
    EXPECT_EQ(References(bag.Get()), 2u);
    context->SetPropertyBag(other.Get());
    EXPECT_EQ(References(bag.Get()), 1u);
    EXPECT_EQ(References(other.Get()), 2u);
    EXPECT_EQ(context->PropertyBag().Get(), other.Get());

    context = nullptr;
    EXPECT_EQ(References(other.Get()), 1u);
}

TEST(GlobalScriptContextTest, LibrariesThatCannotBeFoundLeaveTheTableEmpty) {
    for (const WCHAR* list :
         {u"", u",,", u"a.dll", u",b.dll", u"C:\\x\\a.dll,b.dll", u"/nonexistent/a.dll"}) {
        ComPtr<CGlobalScriptContext> context;
        ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
        context->SetLibraryList(list);
        EXPECT_EQ(context->LoadPlugins(), S_OK);
        EXPECT_EQ(context->LibraryList(), list);
        EXPECT_EQ(context->LoadedModuleCount(), 0u);
    }
}

TEST(GlobalScriptContextTest, AHugeLibraryListIsWalkedOnce) {
    // Two hundred thousand pieces, most of them empty: a walk that copied the rest of the list
    // for every piece would not end in a test's time.
    CString list;
    for (int piece = 0; piece < 200000; ++piece) {
        list += piece % 1000 == 0 ? u"plugin.dll," : u",";
    }
    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
    context->SetLibraryList(list);
    EXPECT_EQ(context->LoadPlugins(), S_OK);
    EXPECT_EQ(context->LoadedModuleCount(), 0u);
}

// The property keys write the list and the bag while calls and reloads read them on other
// threads: every read sees one whole value, and a bag the context lets go of is not taken up
// again (each bag here is held by the context alone).
TEST(GlobalScriptContextTest, TheListAndTheBagCanBeWrittenWhileAnotherThreadReadsThem) {
    const CString shortList = u"a.so";
    CString longList = u"/nonexistent/";
    for (int piece = 0; piece < 20; ++piece) {
        longList += u"some-plugin-library.so,";
    }
    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
    context->SetLibraryList(shortList);
    context->SetPropertyBag(MakeBag().Get());

    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (int round = 0; round < 3000; ++round) {
            context->SetLibraryList(round % 2 == 0 ? longList : shortList);
            context->SetPropertyBag(MakeBag().Get());
        }
        written = true;
    });
    int tornReads = 0;
    do {
        const CString list = context->LibraryList();
        const ComPtr<IZorvicScriptDllPropertyBag> bag = context->PropertyBag();
        if ((list != shortList && list != longList) || bag == nullptr) {
            ++tornReads;
        }
        context->LoadPlugins();
    } while (!written);
    writer.join();
    EXPECT_EQ(tornReads, 0);
}

}  // namespace
