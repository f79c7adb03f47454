#include "app/haldor_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/server_registration.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_testing.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

using registry_testing::DumpTree;

constexpr CLSID kOtherClassId{
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr CLSID kThirdClassId{
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x66}};

// A class object whose instances are plain counted objects; it counts what it made.
class CountingClassFactory : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        ++made;
        return CreateInstanceOf<ComObject<IUnknown>>(outer, riid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    int made = 0;
};

std::function<HRESULT(IUnknown**)> HandOut(CountingClassFactory* factory) {
    return [factory](IUnknown** out) {
        return factory->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    };
}

HRESULT CreateLocal(REFCLSID clsid) {
    ComPtr<IUnknown> object;
    return CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(object.GetAddressOf()));
}

class ClassObjectTest : public ::testing::Test {
protected:
    ClassObjectTest() { factory_->NonDelegatingAddRef(); }
    ~ClassObjectTest() override {
        com_testing::ResetComClassTable();
        factory_->NonDelegatingRelease();
    }

    CountingClassFactory* factory_ = new CountingClassFactory();
};

TEST_F(ClassObjectTest, AnEmptyObjectMapRegistersNothing) {
    CHaldorModule module(u"/opt/haldor/Haldor.exe", {});
    EXPECT_EQ(module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE), S_FALSE);
    EXPECT_EQ(module.RevokeClassObjects(), S_OK);
}

TEST_F(ClassObjectTest, PublishedClassServesEveryActivationUntilRevoked) {
    CHaldorModule module(u"/opt/haldor/Haldor.exe", {AutomationClassEntry(HandOut(factory_))});
    ASSERT_EQ(module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE), S_OK);

    EXPECT_EQ(CreateLocal(haldor::app::kHaldorClassId), S_OK);
    EXPECT_EQ(CreateLocal(haldor::app::kHaldorClassId), S_OK);
    EXPECT_EQ(factory_->made, 2);

    EXPECT_EQ(module.RevokeClassObjects(), S_OK);
    EXPECT_EQ(CreateLocal(haldor::app::kHaldorClassId), REGDB_E_CLASSNOTREG);
    // A second revocation finds nothing published and fails nothing.
    EXPECT_EQ(module.RevokeClassObjects(), S_OK);
}

TEST_F(ClassObjectTest, RegistrationStopsAtTheFirstFailureAndRevokeSkipsWhatWasNotPublished) {
    CHaldorModule module(u"/opt/haldor/Haldor.exe",
                         {{kOtherClassId, HandOut(factory_), {}},
                          {kThirdClassId, [](IUnknown**) { return E_OUTOFMEMORY; }, {}},
                          {haldor::app::kHaldorClassId, HandOut(factory_), {}}});
    EXPECT_EQ(module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE), E_OUTOFMEMORY);

    EXPECT_EQ(CreateLocal(kOtherClassId), S_OK);
    EXPECT_EQ(CreateLocal(haldor::app::kHaldorClassId), REGDB_E_CLASSNOTREG);

    EXPECT_EQ(module.RevokeClassObjects(), S_OK);
    EXPECT_EQ(CreateLocal(kOtherClassId), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassObjectTest, ARefusedRegistrationIsTheResult) {
    CHaldorModule module(u"/opt/haldor/Haldor.exe", {AutomationClassEntry(HandOut(factory_))});
    EXPECT_EQ(module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE), E_NOTIMPL);
    EXPECT_EQ(module.RevokeClassObjects(), S_OK);
}

class ServerRegistrationTest : public registry_testing::RegistryTest {
protected:
    static std::function<HRESULT(IUnknown**)> NoClassObject() {
        return [](IUnknown**) { return E_UNEXPECTED; };
    }
    static std::string ClassesRoot() { return DumpTree(HKEY_CLASSES_ROOT); }
};

// Every key and value of the server's registration, as DumpTree shows them.
constexpr const char* kRegisteredTree =
    "AppID\\\n"
    "  Haldor.EXE\\\n"
    "    AppID = REG_SZ \"{FED12A37-04E5-412A-9C05-1F9DE59F598E}\"\n"
    "  {FED12A37-04E5-412A-9C05-1F9DE59F598E}\\\n"
    "    @ = REG_SZ \"Haldor\"\n"
    "CLSID\\\n"
    "  {E76B247F-F269-472A-882A-2E3DB8E7E904}\\\n"
    "    @ = REG_SZ \"Haldor Class\"\n"
    "    LocalServer32\\\n"
    "      @ = REG_SZ \"/opt/haldor/Haldor.exe\"\n"
    "    ProgID\\\n"
    "      @ = REG_SZ \"Haldor.Haldor.1\"\n"
    "    Programmable\\\n"
    "    TypeLib\\\n"
    "      @ = REG_SZ \"{447D4AB1-DBD1-4C73-B136-39004E31C0E5}\"\n"
    "    VersionIndependentProgID\\\n"
    "      @ = REG_SZ \"Haldor.Haldor\"\n"
    "Haldor.Haldor\\\n"
    "  @ = REG_SZ \"Haldor Class\"\n"
    "  CLSID\\\n"
    "    @ = REG_SZ \"{E76B247F-F269-472A-882A-2E3DB8E7E904}\"\n"
    "  CurVer\\\n"
    "    @ = REG_SZ \"Haldor.Haldor.1\"\n"
    "Haldor.Haldor.1\\\n"
    "  @ = REG_SZ \"Haldor Class\"\n"
    "  CLSID\\\n"
    "    @ = REG_SZ \"{E76B247F-F269-472A-882A-2E3DB8E7E904}\"\n"
    "TypeLib\\\n"
    "  {447D4AB1-DBD1-4C73-B136-39004E31C0E5}\\\n"
    "    1.0\\\n"
    "      @ = REG_SZ \"HaldorLib\"\n"
    "      0\\\n"
    "        win32\\\n"
    "          @ = REG_SZ \"/opt/haldor/Haldor.exe\"\n";

TEST_F(ServerRegistrationTest, RegserverWritesExactlyTheServersEntries) {
    CHaldorModule module(u"/opt/haldor/Haldor.exe", {AutomationClassEntry(NoClassObject())});
    ASSERT_EQ(AppRegister(module), S_OK);
    EXPECT_EQ(ClassesRoot(), kRegisteredTree);
}

TEST_F(ServerRegistrationTest, AServerPathWithBlanksIsQuotedAsACommandOnly) {
    CHaldorModule module(u"/opt/my studio/Haldor.exe", {AutomationClassEntry(NoClassObject())});
    ASSERT_EQ(AppRegister(module), S_OK);
    const std::string tree = ClassesRoot();
    EXPECT_NE(tree.find("LocalServer32\\\n      @ = REG_SZ \"\"/opt/my studio/Haldor.exe\"\"\n"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find("win32\\\n          @ = REG_SZ \"/opt/my studio/Haldor.exe\"\n"),
              std::string::npos)
        << tree;
}

TEST_F(ServerRegistrationTest, RegserverAgainRebuildsTheClassKeyForTheNewPath) {
    {
        CHaldorModule oldPlace(u"/old/place/Haldor.exe", {AutomationClassEntry(NoClassObject())});
        ASSERT_EQ(AppRegister(oldPlace), S_OK);
    }
    {
        registry_testing::UniqueKey classKey(
            CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{E76B247F-F269-472A-882A-2E3DB8E7E904}\\Stale"));
        ASSERT_EQ(SetText(classKey.get(), u"Left", u"over"), ERROR_SUCCESS);
    }

    CHaldorModule module(u"/opt/haldor/Haldor.exe", {AutomationClassEntry(NoClassObject())});
    ASSERT_EQ(AppRegister(module), S_OK);
    EXPECT_EQ(ClassesRoot(), kRegisteredTree);
}

TEST_F(ServerRegistrationTest, UnregserverLeavesOnlyTheSharedParentsAndOtherServers) {
    registry_testing::UniqueKey other(
        CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{11111111-2222-3333-4444-555555555555}"));
    CHaldorModule module(u"/opt/haldor/Haldor.exe", {AutomationClassEntry(NoClassObject())});
    ASSERT_EQ(AppRegister(module), S_OK);

    ASSERT_EQ(AppUnregister(module), S_OK);
    EXPECT_EQ(ClassesRoot(),
              "AppID\\\n"
              "CLSID\\\n"
              "  {11111111-2222-3333-4444-555555555555}\\\n"
              "TypeLib\\\n");
}

TEST_F(ServerRegistrationTest, UnregserverOfAServerNeverRegisteredSucceeds) {
    CHaldorModule module(u"/opt/haldor/Haldor.exe", {AutomationClassEntry(NoClassObject())});
    EXPECT_EQ(AppUnregister(module), S_OK);
    EXPECT_EQ(ClassesRoot(), "");
}

TEST_F(ServerRegistrationTest, AUserWithoutRightsToTheClassesGetsTheRegistryError) {
    registry_testing::SetRootReadOnly(HKEY_CLASSES_ROOT, true);
    CHaldorModule module(u"/opt/haldor/Haldor.exe", {AutomationClassEntry(NoClassObject())});
    EXPECT_EQ(AppRegister(module), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ClassesRoot(), "");
}

}  // namespace
