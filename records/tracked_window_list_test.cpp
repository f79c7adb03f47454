#include "records/tracked_window_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

// name, show command, left, top, right, bottom of each entry, in map order.
using Placements = std::vector<std::tuple<CString, DWORD, LONG, LONG, LONG, LONG>>;

Placements PlacementsOf(const CTrackHtmlWindowList& list) {
    Placements placements;
    for (const auto& [name, window] : list.windows) {
        const RECT& normal = window.placement.rcNormalPosition;
        placements.emplace_back(name, window.placement.showCmd, normal.left, normal.top,
                                normal.right, normal.bottom);
    }
    return placements;
}

void Put(CTrackHtmlWindowList& list, const CString& name, DWORD showCmd, RECT normal) {
    CTrackHtmlWindow& window = list.windows[name];
    window.placement.showCmd = showCmd;
    window.placement.rcNormalPosition = normal;
}

CString WriteConfig(CTrackHtmlWindowList& list) {
    CXMLSerializeNode root(false, 0);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode config = root.GetChild(u"config", NODE_ELEMENT, true);
    EXPECT_TRUE(config.ExchangeObject(list));
    return root.GetDocumentXml();
}

TEST(TrackedWindowListTest, ReadsPlacementsByWindowName) {
    const struct {
        const char* what;
        const char16_t* xml;
        Placements placements;
    } cases[] = {
        {"no windows", u"<config/>", {}},
        {"only the name",
         u"<config><window __map_id=\"index\"/></config>",
         {{u"index", 5, 0, 0, 0, 0}}},
        {"every attribute",
         u"<config><window __map_id=\"props\" showCmd=\"3\" n_left=\"-10\" n_top=\"20\" "
         u"n_right=\"630\" n_bottom=\"380\"/></config>",
         {{u"props", 3, -10, 20, 630, 380}}},
        {"a name read twice keeps the later entry",
         u"<config><window __map_id=\"a\" showCmd=\"1\" n_left=\"1\"/>"
         u"<window __map_id=\"b\" showCmd=\"2\"/>"
         u"<window __map_id=\"a\" showCmd=\"6\" n_top=\"7\"/></config>",
         {{u"a", 6, 0, 7, 0, 0}, {u"b", 2, 0, 0, 0, 0}}},
        {"names differing only in letter case are two entries",
         u"<config><window __map_id=\"props\" showCmd=\"2\"/>"
         u"<window __map_id=\"Props\" showCmd=\"1\"/></config>",
         {{u"Props", 1, 0, 0, 0, 0}, {u"props", 2, 0, 0, 0, 0}}},
        {"a window without a name is the empty name",
         u"<config><window showCmd=\"1\"/></config>",
         {{u"", 1, 0, 0, 0, 0}}},
        {"absurd and malformed numbers",
         u"<config><window __map_id=\"w\" showCmd=\"-1\" n_left=\"99999999999\" n_top=\"x\" "
         u"n_right=\"-99999999999\" n_bottom=\"12px\"/>"
         u"<window __map_id=\"z\" showCmd=\"\"/></config>",
         {{u"w", 0xFFFFFFFF, INT_MAX, 0, INT_MIN, 12}, {u"z", 5, 0, 0, 0, 0}}},
        {"other elements are ignored",
         u"<config>text<windows __map_id=\"no\"/><window __map_id=\"yes\"/></config>",
         {{u"yes", 5, 0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTrackHtmlWindowList list;
        Put(list, u"left over", 1, {1, 2, 3, 4});
        ASSERT_TRUE(ReadRoot(c.xml, u"config").ExchangeObject(list));
        EXPECT_EQ(PlacementsOf(list), c.placements);
    }
}

TEST(TrackedWindowListTest, ALoadedPlacementHasOnlyTheStoredPartsAndItsLength) {
    CTrackHtmlWindowList list;
    ASSERT_TRUE(ReadRoot(u"<config><window __map_id=\"index\" n_left=\"4\"/></config>", u"config")
                    .ExchangeObject(list));
    const WINDOWPLACEMENT& placement = list.windows[u"index"].placement;
    EXPECT_EQ(placement.length, 44u);
    EXPECT_EQ(placement.flags, 0u);
    EXPECT_EQ(placement.ptMinPosition.x | placement.ptMinPosition.y, 0);
    EXPECT_EQ(placement.ptMaxPosition.x | placement.ptMaxPosition.y, 0);
    EXPECT_EQ(placement.rcNormalPosition.left, 4);
}

TEST(TrackedWindowListTest, WritesWindowsInNameOrderWithTheStoredPartsOnly) {
    CTrackHtmlWindowList written;
    Put(written, u"b", 3, {10, 20, 650, 380});
    Put(written, u"a", 1, {-5, 0, 100, 50});
    WINDOWPLACEMENT& unstored = written.windows[u"a"].placement;
    unstored.flags = 2;
    unstored.ptMinPosition = {7, 8};
    unstored.ptMaxPosition = {9, 10};

    const CString xml = WriteConfig(written);
    EXPECT_EQ(xml,
              u"<config><window __map_id=\"a\" showCmd=\"1\" n_left=\"-5\" n_top=\"0\" "
              u"n_right=\"100\" n_bottom=\"50\"/><window __map_id=\"b\" showCmd=\"3\" "
              u"n_left=\"10\" n_top=\"20\" n_right=\"650\" n_bottom=\"380\"/></config>");

    CTrackHtmlWindowList read;
    ASSERT_TRUE(ReadRoot(xml, u"config").ExchangeObject(read));
    EXPECT_EQ(PlacementsOf(read), PlacementsOf(written));
}

// Stores below a per-user folder and registry of each test's own.
class TrackedWindowStoreTest : public registry_testing::RegistryTest {
protected:
    static constexpr const char16_t* kKey = u"Software\\Ostrel\\Haldor";

    std::string File(const std::string& name) const { return (home() / name).string(); }
    CString WideFile(const std::string& name) const { return CString(File(name).c_str()); }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The text of the value "wpconfig" of HKEY_CURRENT_USER\kKey; "missing" without one.
    static std::u16string RegistryText(DWORD expectedType = REG_SZ) {
        registry_testing::UniqueKey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, key.out()) != ERROR_SUCCESS) {
            return u"missing";
        }
        DWORD type = REG_NONE;
        std::vector<BYTE> bytes;
        if (GetBytes(key.get(), u"wpconfig", &type, &bytes) != ERROR_SUCCESS) {
            return u"missing";
        }
        EXPECT_EQ(type, expectedType);
        std::u16string text(bytes.size() / sizeof(WCHAR), u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * sizeof(WCHAR));
        if (!text.empty() && text.back() == u'\0') {
            text.pop_back();
        }
        return text;
    }

    static void SetRegistryText(const std::u16string& text) {
        registry_testing::UniqueKey key(CreateKey(HKEY_CURRENT_USER, kKey));
        ASSERT_EQ(SetText(key.get(), u"wpconfig", text), ERROR_SUCCESS);
    }
};

constexpr const char* kTwoWindowsXml =
    "<config><window __map_id=\"index\" showCmd=\"1\" n_left=\"0\" n_top=\"0\" n_right=\"640\" "
    "n_bottom=\"360\"/><window __map_id=\"props\" showCmd=\"3\" n_left=\"5\" n_top=\"6\" "
    "n_right=\"7\" n_bottom=\"8\"/></config>";
const Placements kTwoWindows{{u"index", 1, 0, 0, 640, 360}, {u"props", 3, 5, 6, 7, 8}};

TEST_F(TrackedWindowStoreTest, AFileStoreIsReadAndRemembered) {
    WriteBytes(File("haldor.wp.config"), kTwoWindowsXml);
    CTrackHtmlWindowList list;
    // Paths may use either separator.
    const CString path = CString(home().string().c_str()) + u"\\haldor.wp.config";
    list.UseFile(path);
    EXPECT_EQ(PlacementsOf(list), kTwoWindows);
    EXPECT_EQ(list.file_path, path);
    EXPECT_EQ(list.registry_key, u"");

    Put(list, u"index", 2, {1, 1, 2, 2});
    EXPECT_EQ(list.Save(), S_OK);
    CTrackHtmlWindowList reread;
    reread.UseFile(WideFile("haldor.wp.config"));
    EXPECT_EQ(PlacementsOf(reread), PlacementsOf(list));
}

TEST_F(TrackedWindowStoreTest, AFileThatDoesNotLoadLeavesTheListEmpty) {
    const struct {
        const char* what;
        const char* bytes;  // null: no file
    } cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"not XML", "index=0,0,640,360\n"},
        {"cut short", "<config><window __map_id=\"index\" showCmd="},
        {"another root element", "<configuration><window __map_id=\"index\"/></configuration>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File(std::string("case ") + c.what);
        if (c.bytes != nullptr) {
            WriteBytes(path, c.bytes);
        }
        CTrackHtmlWindowList list;
        list.UseFile(CString(path.c_str()));
        EXPECT_TRUE(list.windows.empty());
        EXPECT_EQ(list.file_path, CString(path.c_str()));
    }
}

TEST_F(TrackedWindowStoreTest, LoadingFromAFileFirstSavesToThePreviousFile) {
    CTrackHtmlWindowList list;
    list.UseFile(WideFile("first.wp.config"));
    EXPECT_TRUE(list.windows.empty());
    Put(list, u"props", 3, {5, 6, 7, 8});
    Put(list, u"index", 1, {0, 0, 640, 360});

    WriteBytes(File("second.wp.config"), "<config><window __map_id=\"other\"/></config>");
    list.UseFile(WideFile("second.wp.config"));

    EXPECT_EQ(ReadBytes(File("first.wp.config")), kTwoWindowsXml);
    EXPECT_EQ(PlacementsOf(list), (Placements{{u"other", 5, 0, 0, 0, 0}}));
    EXPECT_EQ(list.file_path, WideFile("second.wp.config"));
}

TEST_F(TrackedWindowStoreTest, TheRegistryValueRoundTrips) {
    CTrackHtmlWindowList list;
    list.UseRegistry(kKey);
    EXPECT_TRUE(list.windows.empty());
    EXPECT_EQ(list.registry_key, kKey);
    EXPECT_EQ(list.file_path, u"");
    Put(list, u"props", 3, {5, 6, 7, 8});
    Put(list, u"index", 1, {0, 0, 640, 360});
    ASSERT_EQ(list.Save(), S_OK);

    EXPECT_EQ(RegistryText(), Utf8ToUtf16(kTwoWindowsXml));
    CTrackHtmlWindowList reread;
    reread.UseRegistry(kKey);
    EXPECT_EQ(PlacementsOf(reread), kTwoWindows);
}

TEST_F(TrackedWindowStoreTest, ARegistryValueThatDoesNotLoadLeavesTheListEmpty) {
    const struct {
        const char* what;
        const char16_t* text;  // null: no value
    } cases[] = {
        {"missing value", nullptr},
        {"empty text", u""},
        {"not XML", u"index=0,0,640,360"},
        {"another root element", u"<windows><window __map_id=\"index\"/></windows>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(registry_testing::ResetToEmptyDatabase(), ERROR_SUCCESS);
        if (c.text != nullptr) {
            SetRegistryText(c.text);
        }
        CTrackHtmlWindowList list;
        list.UseRegistry(kKey);
        EXPECT_TRUE(list.windows.empty());
    }
}

TEST_F(TrackedWindowStoreTest, ChangingStoresSavesToTheOneBefore) {
    WriteBytes(File("wp.config"), "<config><window __map_id=\"from file\"/></config>");
    SetRegistryText(u"<config><window __map_id=\"from registry\"/></config>");

    CTrackHtmlWindowList list;
    list.UseRegistry(kKey);
    EXPECT_EQ(PlacementsOf(list), (Placements{{u"from registry", 5, 0, 0, 0, 0}}));
    Put(list, u"from registry", 2, {1, 2, 3, 4});

    list.UseFile(WideFile("wp.config"));
    EXPECT_EQ(RegistryText(),
              u"<config><window __map_id=\"from registry\" showCmd=\"2\" n_left=\"1\" n_top=\"2\" "
              u"n_right=\"3\" n_bottom=\"4\"/></config>");
    EXPECT_EQ(PlacementsOf(list), (Placements{{u"from file", 5, 0, 0, 0, 0}}));
    EXPECT_EQ(list.registry_key, u"");
    Put(list, u"from file", 9, {0, 0, 0, 0});

    list.UseRegistry(kKey);
    EXPECT_EQ(ReadBytes(File("wp.config")),
              "<config><window __map_id=\"from file\" showCmd=\"9\" n_left=\"0\" n_top=\"0\" "
              "n_right=\"0\" n_bottom=\"0\"/></config>");
    EXPECT_EQ(PlacementsOf(list), (Placements{{u"from registry", 2, 1, 2, 3, 4}}));
    EXPECT_EQ(list.file_path, u"");
}

TEST_F(TrackedWindowStoreTest, SavingWithoutAStoreWritesNothing) {
    CTrackHtmlWindowList list;
    Put(list, u"index", 1, {0, 0, 640, 360});
    EXPECT_EQ(list.Save(), S_FALSE);
    list.UseFile(u"");
    list.UseRegistry(u"");
    EXPECT_TRUE(list.windows.empty());
    EXPECT_EQ(RegistryText(), u"missing");
}

TEST_F(TrackedWindowStoreTest, AFailedSaveIsReported) {
    CTrackHtmlWindowList list;
    list.UseFile(WideFile("no such folder/wp.config"));
    Put(list, u"index", 1, {0, 0, 640, 360});
    EXPECT_TRUE(FAILED(list.Save()));
}

TEST_F(TrackedWindowStoreTest, ChangingStoresWaitsForTheHolderOfTheLock) {
    CTrackHtmlWindowList list;
    std::atomic<bool> done{false};
    list.lock.Lock();
    std::thread loader([&] {
        list.UseFile(WideFile("wp.config"));
        done = true;
    });
    // Gives a loader that ignores the lock a short real time to show itself.
    std::this_thread::sleep_for(haldor::testing::kEarlyReturnGrace);
    EXPECT_FALSE(done);
    // The holder may save again while it holds the lock.
    EXPECT_EQ(list.Save(), S_FALSE);
    list.lock.Unlock();
    loader.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(list.file_path, WideFile("wp.config"));
}

}  // namespace
