#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/script_dll_property_bag_reg.h"
#include "app/script_dll_property_bag_xml.h"
#include "common/xml/xml_parser.h"
#include "platform/com/com_testing.h"
#include "platform/files/file_read.h"
#include "platform/files/file_replace.h"
#include "platform/files/file_replace_testing.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

namespace replace_testing = haldor::files::file_replace_testing;

// Counts the files the bags write, and remembers whether each write ran on a thread of its own
// with COM initialised.
std::atomic<int> g_fileWrites{0};
std::atomic<bool> g_writeOnCallerThread{false};
std::atomic<bool> g_writeWithoutCom{false};
std::thread::id g_callerThread;

void CountWrite() {
    ++g_fileWrites;
    if (std::this_thread::get_id() == g_callerThread) {
        g_writeOnCallerThread = true;
    }
    if (com_testing::ComInitCountOnCurrentThread() == 0) {
        g_writeWithoutCom = true;
    }
}

std::u16string Text(BSTR text) {
    return text == nullptr ? std::u16string() : std::u16string(text, SysStringLen(text));
}

// The value the bag answers for name, with the call's result.
std::pair<HRESULT, std::u16string> Read(IZorvicScriptDllPropertyBag* bag, const WCHAR* name) {
    BSTR value = nullptr;
    const HRESULT hr = bag->Get(name, &value);
    std::u16string text = Text(value);
    SysFreeString(value);
    return {hr, text};
}

class PropertyBagTest : public registry_testing::RegistryTest {
public:  // the bag table below opens bags through these
    void SetUp() override {
        RegistryTest::SetUp();
        g_fileWrites = 0;
        g_writeOnCallerThread = false;
        g_writeWithoutCom = false;
        g_callerThread = std::this_thread::get_id();
        replace_testing::SetBeforeRenameHook(&CountWrite);
    }
    void TearDown() override {
        replace_testing::SetBeforeRenameHook(nullptr);
        RegistryTest::TearDown();
    }

    std::u16string FilePath(const char* name) const {
        const std::string path = (home() / name).string();
        return std::u16string(path.begin(), path.end());
    }

    static CZorvicScriptDllPropertyBagXml* OpenXml(const std::u16string& path) {
        CZorvicScriptDllPropertyBagXml* bag = nullptr;
        EXPECT_EQ(CreateScriptDllPropertyBagXml(&bag), S_OK);
        EXPECT_EQ(bag->Open(path.empty() ? nullptr : path.c_str()), S_OK);
        return bag;
    }

    static CZorvicScriptDllPropertyBagReg* OpenReg(const WCHAR* keyPath) {
        CZorvicScriptDllPropertyBagReg* bag = nullptr;
        EXPECT_EQ(CreateScriptDllPropertyBagReg(&bag), S_OK);
        EXPECT_EQ(bag->Open(keyPath), S_OK);
        return bag;
    }

    // The saved file, read back as a document.
    static CJXXMLParser Saved(const std::u16string& path) {
        CJXXMLParser document;
        EXPECT_EQ(document.Load(path.c_str(), true), S_OK);
        return document;
    }

    static std::u16string NodeXml(CJXXMLParser& document, const WCHAR* path) {
        BSTR xml = nullptr;
        EXPECT_EQ(document.GetNodeXml(path, true, &xml, nullptr), S_OK);
        std::u16string text = Text(xml);
        SysFreeString(xml);
        return text;
    }
};

struct BagCase {
    const char* name;
    std::function<IZorvicScriptDllPropertyBag*(PropertyBagTest&)> open;
    HRESULT missingValueResult;
};

class BothBagsTest : public PropertyBagTest, public ::testing::WithParamInterface<BagCase> {
protected:
    IZorvicScriptDllPropertyBag* OpenBag() { return GetParam().open(*this); }
};

TEST_P(BothBagsTest, AValueNeverWrittenIsEmptyWithTheBagsOwnResult) {
    IZorvicScriptDllPropertyBag* bag = OpenBag();
    EXPECT_EQ(Read(bag, u"AlwaysRunAsAdmin"),
              std::make_pair(GetParam().missingValueResult, std::u16string()));
    EXPECT_EQ(Read(bag, u"Never\\Written"),
              std::make_pair(GetParam().missingValueResult, std::u16string()));
    bag->Release();
}

TEST_P(BothBagsTest, PutValuesReadBackAndNullPointersAreRefused) {
    IZorvicScriptDllPropertyBag* bag = OpenBag();
    EXPECT_EQ(bag->Put(u"Plain", u"one"), S_OK);
    EXPECT_EQ(bag->Put(u"Nested\\Deeper\\Name", u"two"), S_OK);
    EXPECT_EQ(bag->Put(u"Plain", u"three"), S_OK);
    EXPECT_EQ(Read(bag, u"Plain"), std::make_pair(S_OK, std::u16string(u"three")));
    EXPECT_EQ(Read(bag, u"Nested\\Deeper\\Name"), std::make_pair(S_OK, std::u16string(u"two")));

    BSTR value = nullptr;
    EXPECT_EQ(bag->Get(u"Plain", nullptr), E_POINTER);
    EXPECT_EQ(bag->Get(nullptr, &value), E_POINTER);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(bag->Put(nullptr, u"x"), E_POINTER);
    bag->Release();
}

TEST_P(BothBagsTest, PathsAreHandedOutAsSetAndNullOutPointersRefused) {
    IZorvicScriptDllPropertyBag* bag = OpenBag();
    static_cast<CScriptDllPropertyBagBase*>(bag)->SetPaths(
        u"/opt/haldor", u"/opt/haldor/Haldor.exe", u"<configuration a=\"1\"/>");
    const struct {
        HRESULT (IZorvicScriptDllPropertyBag::*get)(BSTR*);
        std::u16string expected;
    } cases[] = {
        {&IZorvicScriptDllPropertyBag::GetFolder, u"/opt/haldor"},
        {&IZorvicScriptDllPropertyBag::GetModulePath, u"/opt/haldor/Haldor.exe"},
        {&IZorvicScriptDllPropertyBag::GetAppConfiguration, u"<configuration a=\"1\"/>"},
    };
    for (const auto& item : cases) {
        BSTR text = nullptr;
        EXPECT_EQ((bag->*item.get)(&text), S_OK);
        EXPECT_EQ(Text(text), item.expected);
        SysFreeString(text);
        EXPECT_EQ((bag->*item.get)(nullptr), E_POINTER);
    }
    bag->Release();
}

TEST_P(BothBagsTest, UpdateBracketsNestAndCountBack) {
    IZorvicScriptDllPropertyBag* bag = OpenBag();
    EXPECT_EQ(bag->BeginUpdate(), 1u);
    EXPECT_EQ(bag->BeginUpdate(), 2u);
    EXPECT_EQ(bag->EndUpdate(), 1u);
    EXPECT_EQ(bag->EndUpdate(), 0u);
    bag->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Bags, BothBagsTest,
    ::testing::Values(BagCase{"Registry",
                              [](PropertyBagTest&) -> IZorvicScriptDllPropertyBag* {
                                  return PropertyBagTest::OpenReg(
                                      u"Software\\Ostrel\\Haldor\\DllProps");
                              },
                              S_OK},
                      BagCase{"XmlFile",
                              [](PropertyBagTest& test) -> IZorvicScriptDllPropertyBag* {
                                  return PropertyBagTest::OpenXml(test.FilePath("dllprops.xml"));
                              },
                              S_FALSE},
                      BagCase{"XmlInMemory",
                              [](PropertyBagTest&) -> IZorvicScriptDllPropertyBag* {
                                  return PropertyBagTest::OpenXml(u"");
                              },
                              S_FALSE}),
    [](const ::testing::TestParamInfo<BagCase>& info) { return info.param.name; });

TEST_F(PropertyBagTest, FactoriesReleaseWhatTheSlotHeldAndRefuseANullSlot) {
    CZorvicScriptDllPropertyBagXml* xml = nullptr;
    ASSERT_EQ(CreateScriptDllPropertyBagXml(&xml), S_OK);
    CZorvicScriptDllPropertyBagXml* first = xml;
    first->AddRef();
    ASSERT_EQ(CreateScriptDllPropertyBagXml(&xml), S_OK);
    EXPECT_NE(xml, first);
    EXPECT_EQ(first->Release(), 0u);  // the slot's reference went with the replacement
    EXPECT_EQ(xml->Release(), 0u);

    CZorvicScriptDllPropertyBagReg* reg = nullptr;
    ASSERT_EQ(CreateScriptDllPropertyBagReg(&reg), S_OK);
    CZorvicScriptDllPropertyBagReg* firstReg = reg;
    firstReg->AddRef();
    ASSERT_EQ(CreateScriptDllPropertyBagReg(&reg), S_OK);
    EXPECT_EQ(firstReg->Release(), 0u);
    EXPECT_EQ(reg->Release(), 0u);

    EXPECT_EQ(CreateScriptDllPropertyBagXml(nullptr), E_POINTER);
    EXPECT_EQ(CreateScriptDllPropertyBagReg(nullptr), E_POINTER);
}

TEST_F(PropertyBagTest, RegistryBagMakesItsMissingKeyAndWritesThroughInsideABracket) {
    CZorvicScriptDllPropertyBagReg* bag = OpenReg(u"Software\\Plugins\\Props");
    EXPECT_EQ(bag->Open(u"Software\\Elsewhere"), E_UNEXPECTED);
    bag->BeginUpdate();
    EXPECT_EQ(bag->Put(u"Token", u"abc"), S_OK);
    EXPECT_EQ(bag->Put(u"Sub\\Level", u"7"), S_OK);
    EXPECT_EQ(registry_testing::DumpTree(HKEY_CURRENT_USER),
              "Software\\\n"
              "  Plugins\\\n"
              "    Props\\\n"
              "      Token = REG_SZ \"abc\"\n"
              "      Sub\\\n"
              "        Level = REG_SZ \"7\"\n");
    bag->EndUpdate();
    bag->Release();
}

TEST_F(PropertyBagTest, RegistryBagOpenFailsWithTheRegistryError) {
    registry_testing::SetRootReadOnly(HKEY_CURRENT_USER, true);
    CZorvicScriptDllPropertyBagReg* bag = nullptr;
    ASSERT_EQ(CreateScriptDllPropertyBagReg(&bag), S_OK);
    EXPECT_EQ(bag->Open(u"Software\\Plugins\\Props"), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    // A bag without a key answers nothing from the registry.
    BSTR value = nullptr;
    EXPECT_EQ(bag->Get(u"Token", &value), E_UNEXPECTED);
    EXPECT_EQ(bag->Put(u"Token", u"x"), E_UNEXPECTED);
    bag->Release();
}

TEST_F(PropertyBagTest, XmlPutOfAPathMakesElementsAndWritesTheFileAtOnce) {
    const std::u16string path = FilePath("dllprops.xml");
    CZorvicScriptDllPropertyBagXml* bag = OpenXml(path);
    EXPECT_EQ(g_fileWrites, 0);

    EXPECT_EQ(bag->Put(u"a\\b\\c", u"1"), S_OK);
    EXPECT_EQ(g_fileWrites, 1);
    CJXXMLParser saved = Saved(path);
    BSTR root = nullptr;
    ASSERT_EQ(saved.GetRootName(&root), S_OK);
    EXPECT_EQ(Text(root), u"configuration");
    SysFreeString(root);
    EXPECT_EQ(NodeXml(saved, u"a"), u"<a><b c=\"1\"/></a>");

    // The document work and the save run on a worker thread in the multithreaded apartment.
    EXPECT_FALSE(g_writeOnCallerThread);
    EXPECT_FALSE(g_writeWithoutCom);
    bag->Release();
    EXPECT_EQ(g_fileWrites, 1);
}

TEST_F(PropertyBagTest, XmlBracketWritesTheFileOnceWhenTheOutermostBracketCloses) {
    const std::u16string path = FilePath("dllprops.xml");
    CZorvicScriptDllPropertyBagXml* bag = OpenXml(path);
    bag->BeginUpdate();
    bag->BeginUpdate();
    EXPECT_EQ(bag->Put(u"first", u"1"), S_OK);
    EXPECT_EQ(bag->Put(u"second", u"2"), S_OK);
    EXPECT_EQ(bag->EndUpdate(), 1u);
    EXPECT_EQ(g_fileWrites, 0);
    EXPECT_EQ(bag->EndUpdate(), 0u);
    EXPECT_EQ(g_fileWrites, 1);

    CZorvicScriptDllPropertyBagXml* reopened = OpenXml(path);
    EXPECT_EQ(Read(reopened, u"first"), std::make_pair(S_OK, std::u16string(u"1")));
    EXPECT_EQ(Read(reopened, u"second"), std::make_pair(S_OK, std::u16string(u"2")));
    reopened->Release();
    bag->Release();
    EXPECT_EQ(g_fileWrites, 1);
}

TEST_F(PropertyBagTest, XmlBracketLeftOpenIsWrittenAtTheLastRelease) {
    const std::u16string path = FilePath("dllprops.xml");
    CZorvicScriptDllPropertyBagXml* bag = OpenXml(path);
    bag->BeginUpdate();
    EXPECT_EQ(bag->Put(u"kept", u"yes"), S_OK);
    EXPECT_EQ(g_fileWrites, 0);
    bag->Release();
    EXPECT_EQ(g_fileWrites, 1);

    CZorvicScriptDllPropertyBagXml* reopened = OpenXml(path);
    EXPECT_EQ(Read(reopened, u"kept"), std::make_pair(S_OK, std::u16string(u"yes")));
    reopened->Release();
}

TEST_F(PropertyBagTest, XmlBagReadsAnExistingFileAndKeepsWhatItDoesNotTouch) {
    const std::u16string path = FilePath("dllprops.xml");
    ASSERT_EQ(
        haldor::files::ReplaceFileDurably(
            path, "<?xml version=\"1.0\"?>\n<configuration Old=\"o\"><p q=\"r\"/></configuration>"),
        S_OK);
    g_fileWrites = 0;
    CZorvicScriptDllPropertyBagXml* bag = OpenXml(path);
    EXPECT_EQ(Read(bag, u"p\\q"), std::make_pair(S_OK, std::u16string(u"r")));
    EXPECT_EQ(bag->Put(u"New", u"n"), S_OK);
    bag->Release();

    CZorvicScriptDllPropertyBagXml* reopened = OpenXml(path);
    EXPECT_EQ(Read(reopened, u"Old"), std::make_pair(S_OK, std::u16string(u"o")));
    EXPECT_EQ(Read(reopened, u"p\\q"), std::make_pair(S_OK, std::u16string(u"r")));
    EXPECT_EQ(Read(reopened, u"New"), std::make_pair(S_OK, std::u16string(u"n")));
    reopened->Release();
}

// The file that did not parse is kept beside the new one, which only then takes its name.
TEST_F(PropertyBagTest, XmlFileThatDoesNotParseStartsAnEmptyConfigurationAndIsKept) {
    const std::u16string path = FilePath("dllprops.xml");
    const std::string unreadable = "<configuration Old=\"o\"";
    ASSERT_EQ(haldor::files::ReplaceFileDurably(path, unreadable), S_OK);
    g_fileWrites = 0;
    CZorvicScriptDllPropertyBagXml* bag = OpenXml(path);
    EXPECT_EQ(Read(bag, u"Old"), std::make_pair(S_FALSE, std::u16string()));
    EXPECT_EQ(bag->Put(u"New", u"n"), S_OK);
    EXPECT_EQ(bag->Put(u"Newer", u"m"), S_OK);
    EXPECT_EQ(g_fileWrites, 2);
    bag->Release();

    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(home())) {
        if (entry.path().filename().string().starts_with("dllprops.xml.bad-")) {
            kept.push_back(entry.path());
        }
    }
    ASSERT_EQ(kept.size(), 1u) << "set aside once, before the first save";
    std::string content;
    ASSERT_EQ(haldor::files::ReadWholeFile(kept[0].u16string(), 1 << 20, &content), S_OK);
    EXPECT_EQ(content, unreadable);

    CJXXMLParser saved = Saved(path);
    BSTR value = nullptr;
    EXPECT_EQ(saved.GetAttribute(u"New", &value, nullptr), S_OK);
    EXPECT_EQ(Text(value), u"n");
    SysFreeString(value);
}

TEST_F(PropertyBagTest, XmlBagWithoutAFileKeepsValuesInMemoryOnly) {
    CZorvicScriptDllPropertyBagXml* bag = OpenXml(u"");
    EXPECT_EQ(bag->Put(u"x", u"1"), S_OK);
    bag->BeginUpdate();
    bag->Release();
    EXPECT_EQ(g_fileWrites, 0);
}

TEST_F(PropertyBagTest, XmlSaveThatFailsIsNotReportedAndTheValueStays) {
    CZorvicScriptDllPropertyBagXml* bag = OpenXml(FilePath("missing-folder/dllprops.xml"));
    EXPECT_EQ(bag->Put(u"x", u"1"), S_OK);
    EXPECT_EQ(Read(bag, u"x"), std::make_pair(S_OK, std::u16string(u"1")));
    bag->Release();
}

TEST_F(PropertyBagTest, XmlBagSerialisesCallsFromManyThreads) {
    CZorvicScriptDllPropertyBagXml* bag = OpenXml(u"");
    constexpr int kThreads = 4;
    constexpr int kPutsEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([bag, t] {
            for (int i = 0; i < kPutsEach; ++i) {
                const std::string name = "t" + std::to_string(t) + "\\v" + std::to_string(i);
                const std::u16string wide(name.begin(), name.end());
                EXPECT_EQ(bag->Put(wide.c_str(), u"x"), S_OK);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPutsEach; ++i) {
            const std::string name = "t" + std::to_string(t) + "\\v" + std::to_string(i);
            const std::u16string wide(name.begin(), name.end());
            EXPECT_EQ(Read(bag, wide.c_str()).first, S_OK) << name;
        }
    }
    bag->Release();
}

TEST_F(PropertyBagTest, XmlBagLoadsAFileOfManyValuesAndRefusesRunawayNames) {
    constexpr int kValues = 100000;
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration";
    for (int i = 0; i < kValues; ++i) {
        file += " v" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    file += "><e";
    for (int i = 0; i < kValues; ++i) {
        file += " w" + std::to_string(i) + "=\"x\"";
    }
    file += "/></configuration>";
    const std::u16string path = FilePath("dllprops.xml");
    ASSERT_EQ(haldor::files::ReplaceFileDurably(path, file), S_OK);

    CZorvicScriptDllPropertyBagXml* bag = OpenXml(path);
    EXPECT_EQ(Read(bag, u"v99999"), std::make_pair(S_OK, std::u16string(u"99999")));
    EXPECT_EQ(Read(bag, u"e\\w99999"), std::make_pair(S_OK, std::u16string(u"x")));

    // A name may not make the bag build an unbounded document.
    std::u16string deep;
    for (int i = 0; i < 5000; ++i) {
        deep += u"d\\";
    }
    deep += u"leaf";
    EXPECT_TRUE(FAILED(bag->Put(u"many 999999999\\leaf", u"1")));
    EXPECT_TRUE(FAILED(bag->Put(deep.c_str(), u"1")));
    EXPECT_EQ(Read(bag, u"many\\leaf").first, S_FALSE);
    bag->Release();
}

}  // namespace
