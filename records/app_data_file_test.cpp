#include "records/app_data_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/executable_folder_testing.h"

namespace {

using Resolutions = std::vector<std::tuple<INT, INT, CString>>;
using FrameRates = std::vector<std::tuple<INT64, CString>>;

Resolutions ResolutionsOf(const CHaldorData& data) {
    Resolutions resolutions;
    for (const CHaldorDataRes& res : data.resolution) {
        resolutions.emplace_back(res.width, res.height, res.desc);
    }
    return resolutions;
}

FrameRates FrameRatesOf(const CHaldorData& data) {
    FrameRates rates;
    for (const CHaldorDataFps& fps : data.framerate) {
        rates.emplace_back(fps.frametime, fps.desc);
    }
    return rates;
}

TEST(AppDataFileTest, ReadsEntriesOfEachKindInDocumentOrder) {
    const struct {
        const char* what;
        const char16_t* xml;
        Resolutions resolutions;
        FrameRates rates;
    } cases[] = {
        {"two resolutions and one frame rate",
         u"<configuration><resolution width=\"1280\" height=\"720\" desc=\"HD\"/>"
         u"<resolution width=\"640\" height=\"360\" desc=\"small\"/>"
         u"<framerate frametime=\"333333\" desc=\"30\"/></configuration>",
         {{1280, 720, u"HD"}, {640, 360, u"small"}},
         {{333333, u"30"}}},
        {"frame rates before resolutions",
         u"<configuration><framerate frametime=\"400000\" desc=\"25\"/>"
         u"<framerate frametime=\"166833\" desc=\"59.94\"/>"
         u"<resolution width=\"1920\" height=\"1080\" desc=\"Full HD\"/></configuration>",
         {{1920, 1080, u"Full HD"}},
         {{400000, u"25"}, {166833, u"59.94"}}},
        {"missing attributes take their defaults",
         u"<configuration><resolution width=\"1280\" height=\"720\"/><resolution/>"
         u"<framerate desc=\"none\"/></configuration>",
         {{1280, 720, u""}, {0, 0, u""}},
         {{0, u"none"}}},
        {"absurd and malformed numbers",
         u"<configuration><resolution width=\"99999999999\" height=\"-99999999999\"/>"
         u"<resolution width=\"12px\" height=\"abc\" desc=\"\"/>"
         u"<framerate frametime=\"99999999999999999999999\"/>"
         u"<framerate frametime=\"-5\"/></configuration>",
         {{INT_MAX, INT_MIN, u""}, {12, 0, u""}},
         {{LLONG_MAX, u""}, {-5, u""}}},
        {"other elements are ignored",
         u"<configuration><preset width=\"1\"/><resolution width=\"2\" height=\"3\">"
         u"<resolution width=\"9\"/></resolution>text<!-- note --></configuration>",
         {{2, 3, u""}},
         {}},
        {"no entries", u"<configuration/>", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHaldorData data;
        ASSERT_TRUE(ReadRoot(c.xml, u"configuration").ExchangeObject(data));
        EXPECT_EQ(ResolutionsOf(data), c.resolutions);
        EXPECT_EQ(FrameRatesOf(data), c.rates);
    }
}

TEST(AppDataFileTest, WritesResolutionsThenFrameRatesAndReadsThemBack) {
    CHaldorData written;
    written.resolution.resize(2);
    written.resolution[0].width = 1280;
    written.resolution[0].height = 720;
    written.resolution[0].desc = u"HD";
    written.resolution[1].width = -1;
    written.framerate.resize(1);
    written.framerate[0].frametime = 333333;
    written.framerate[0].desc = u"30 <fps>";

    CXMLSerializeNode root = WriteRoot(u"configuration");
    ASSERT_TRUE(root.ExchangeObject(written));
    const CString xml = root.GetDocumentXml();
    EXPECT_EQ(xml,
              u"<configuration><resolution width=\"1280\" height=\"720\" desc=\"HD\"/>"
              u"<resolution width=\"-1\" height=\"0\" desc=\"\"/>"
              u"<framerate frametime=\"333333\" desc=\"30 &lt;fps>\"/></configuration>");

    CHaldorData read;
    ASSERT_TRUE(ReadRoot(xml, u"configuration").ExchangeObject(read));
    EXPECT_EQ(ResolutionsOf(read), ResolutionsOf(written));
    EXPECT_EQ(FrameRatesOf(read), FrameRatesOf(written));
}

TEST(AppDataFileTest, ResolutionMenuText) {
    const struct {
        INT width;
        INT height;
        const char16_t* desc;
        const char16_t* text;
    } cases[] = {
        {1280, 720, u"", u"1280x720 - "},
        {1920, 1080, u"Full HD", u"1920x1080 - Full HD"},
        {-1, 0, u"odd", u"-1x0 - odd"},
    };
    for (const auto& c : cases) {
        CHaldorDataRes res;
        res.width = c.width;
        res.height = c.height;
        res.desc = c.desc;
        EXPECT_EQ(res.MenuText(), c.text);
    }
}

TEST(AppDataFileTest, FrameRateMenuTextNeverDividesByANonPositiveFrameTime) {
    const struct {
        INT64 frametime;
        const char16_t* text;
    } cases[] = {
        {333333, u"30.00 fps"},  {400000, u"25.00 fps"},   {166833, u"59.94 fps"},
        {1, u"10000000.00 fps"}, {LLONG_MAX, u"0.00 fps"}, {0, u"0.00 fps"},
        {-333333, u"0.00 fps"},  {LLONG_MIN, u"0.00 fps"},
    };
    for (const auto& c : cases) {
        CHaldorDataFps fps;
        fps.frametime = c.frametime;
        fps.desc = u"ignored";
        EXPECT_EQ(fps.MenuText(), c.text) << c.frametime;
    }
}

class AppDataFileOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_testing::SetExecutableFolder(Utf8ToUtf16(folder_.path().string()));
        std::filesystem::create_directory(folder_.path() / "Haldor");
    }
    void TearDown() override { module_testing::ResetExecutableFolder(); }

    void WriteDataFile(const std::string& bytes) {
        std::ofstream(folder_.path() / "Haldor" / "HaldorData.xml", std::ios::binary) << bytes;
    }

    haldor::testing::TemporaryFolder folder_;
};

TEST_F(AppDataFileOnDiskTest, PathIsBesideTheExecutable) {
    EXPECT_EQ(HaldorDataFilePath(),
              CString(Utf8ToUtf16(folder_.path().string())) + u"\\Haldor\\HaldorData.xml");
}

TEST_F(AppDataFileOnDiskTest, LoadsTheInstalledFile) {
    WriteDataFile(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<configuration>\n"
        "  <resolution width=\"1280\" height=\"720\" desc=\"HD \xc3\xa9\"/>\n"
        "  <framerate frametime=\"333333\" desc=\"30\"/>\n"
        "</configuration>\n");
    CHaldorData data;
    LoadHaldorDataFile(data, HaldorDataFilePath());
    EXPECT_EQ(ResolutionsOf(data), (Resolutions{{1280, 720, u"HD \u00e9"}}));
    EXPECT_EQ(FrameRatesOf(data), (FrameRates{{333333, u"30"}}));
}

TEST_F(AppDataFileOnDiskTest, MissingOrDamagedFilesLeaveBothListsEmpty) {
    const struct {
        const char* what;
        const char* bytes;  // null: no file
    } cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"not XML", "resolution=1280x720\n"},
        {"cut short", "<configuration><resolution width=\"1280\" height="},
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
        {"another root element", "<config><resolution width=\"1280\" height=\"720\"/></config>"},
        {"root element in other case", "<Configuration><resolution width=\"1\"/></Configuration>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder_.path() / "Haldor" / "HaldorData.xml");
        if (c.bytes != nullptr) {
            WriteDataFile(c.bytes);
        }
        CHaldorData data;
        LoadHaldorDataFile(data, HaldorDataFilePath());
        EXPECT_TRUE(data.resolution.empty());
        EXPECT_TRUE(data.framerate.empty());
    }
}

}  // namespace
