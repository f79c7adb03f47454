#include "platform/dshow/device_catalogue_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/dshow/capture_graph_builder.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"

namespace haldor::devices {
namespace {

std::string TestData(const char* name) {
    return (std::filesystem::path(__FILE__).parent_path() / "testdata" / name).string();
}

TEST(DeviceCatalogueFileTest, ReadsEveryPartOfAValidCatalogue) {
    DeviceCatalogue catalogue;
    std::string error;
    ASSERT_EQ(ReadCatalogueFile(TestData("catalogue.json"), &catalogue, &error), S_OK) << error;
    ASSERT_EQ(catalogue.devices.size(), 1u);
    const DeviceEntry& camera = catalogue.devices[0];
    EXPECT_EQ(camera.category, CLSID_VideoInputDeviceCategory);
    ASSERT_EQ(camera.properties.size(), 2u);
    const auto friendly = std::find_if(camera.properties.begin(), camera.properties.end(),
                                       [](const auto& p) { return p.name == u"FriendlyName"; });
    ASSERT_NE(friendly, camera.properties.end());
    EXPECT_EQ(friendly->text, u"Webcam");
    EXPECT_FALSE(friendly->number);
    ASSERT_EQ(camera.pins.size(), 1u);
    const PinEntry& pin = camera.pins[0];
    EXPECT_EQ(pin.category, PIN_CATEGORY_CAPTURE);
    ASSERT_EQ(pin.mediaTypes.size(), 3u);
    EXPECT_EQ(pin.mediaTypes[1].subtype, MEDIASUBTYPE_MJPG);
    EXPECT_EQ(pin.mediaTypes[1].formattype, FORMAT_VideoInfo2);
    EXPECT_EQ(pin.mediaTypes[1].format.size(), sizeof(VIDEOINFOHEADER2));
    // A raw type keeps its (here too small) block as given; readers refuse it later.
    EXPECT_EQ(pin.mediaTypes[2].format, (std::vector<BYTE>{0x00, 0x11}));
    ASSERT_TRUE(pin.currentFormat);
    EXPECT_EQ(pin.currentFormat->subtype, MEDIASUBTYPE_MJPG);
    ASSERT_EQ(camera.cameraControls.size(), 1u);
    EXPECT_EQ(camera.cameraControls[0].min, -13);
    ASSERT_EQ(camera.crossbars.size(), 1u);
    EXPECT_EQ(camera.crossbars[0].routing, (std::vector<long>{1}));
    ASSERT_EQ(camera.ksValues.size(), 1u);
    EXPECT_EQ(camera.ksValues[0].value, (std::vector<BYTE>{2, 0, 0, 0}));
    EXPECT_EQ(camera.testPatternColour, 255u);

    ASSERT_EQ(catalogue.endpoints.size(), 1u);
    const EndpointEntry& microphone = catalogue.endpoints[0];
    EXPECT_EQ(microphone.flow, EndpointFlow::Capture);
    EXPECT_TRUE(microphone.defaultFor[0]);
    EXPECT_FALSE(microphone.defaultFor[1]);
    EXPECT_TRUE(microphone.defaultFor[2]);
    ASSERT_TRUE(microphone.mixFormat);
    EXPECT_EQ(microphone.mixFormat->samplesPerSec, 44100u);
    EXPECT_EQ(microphone.mixFormat->subFormat, KSDATAFORMAT_SUBTYPE_PCM);
    EXPECT_EQ(microphone.waveNumber, 2u);
    EXPECT_EQ(microphone.toneHz, 440.0f);
    ASSERT_EQ(catalogue.adapters.size(), 1u);
    EXPECT_EQ(catalogue.adapters[0].luid, 4096);
}

struct BadCase {
    const char* text;
    const char* error;
};

TEST(DeviceCatalogueFileTest, RefusesBadCataloguesNamingThePath) {
    const BadCase cases[] = {
        {R"({"device": []})", "device: unknown field"},
        {R"({"devices": [{"category": "video", "displayName": "x", "pins": [{"nmae": "a"}]}]})",
         "devices[0].pins[0].nmae: unknown field"},
        {R"({"devices": [{"category": "video"}]})", "devices[0].displayName: missing"},
        {R"({"devices": [{"category": 3, "displayName": "x"}]})",
         "devices[0].category: expected a text"},
        {R"({"devices": [{"category": "video", "displayName": "x", "usbSpeed": "3"}]})",
         "devices[0].usbSpeed: expected a whole number"},
        {R"({"devices": [{"category": "video", "displayName": "x", "usbSpeed": 1.5}]})",
         "devices[0].usbSpeed: expected a whole number"},
        {R"({"devices": [{"category": "video", "displayName": "x", "usbSpeed": 99999999999}]})",
         "devices[0].usbSpeed: number out of range"},
        {R"({"devices": [{"category": "video", "displayName": "x", "pins": [{"mediaTypes": [
            {"video": {"subtype": "YUY2", "width": 100000, "height": 480}}]}]}]})",
         "devices[0].pins[0].mediaTypes[0].video.width: number out of range"},
        {R"({"devices": [{"category": "video", "displayName": "x", "pins": [{"mediaTypes": [
            {"video": {"subtype": "YUY3", "width": 64, "height": 48}}]}]}]})",
         "devices[0].pins[0].mediaTypes[0].video.subtype: expected a GUID in braces"},
        {R"({"devices": [{"category": "video", "displayName": "x", "pins": [{"currentFormat": 0}]}]})",
         "devices[0].pins[0].currentFormat: no such media type"},
        {R"({"devices": [{"category": "video", "displayName": "x", "ksValues": [
            {"set": "{1BD55918-BAF5-4781-8D76-E0A0A5E1D2B8}", "id": 0, "value": "0g"}]}]})",
         "devices[0].ksValues[0].value: not a hex digit"},
        {R"({"devices": [{"category": "video", "displayName": "x", "crossbars": [
            {"inputs": [{"type": 2}], "outputs": [{"type": 12}], "routing": [3]}]}]})",
         "devices[0].crossbars[0].routing: no such input"},
        {R"({"endpoints": [{"id": "a", "flow": "sideways"}]})",
         "endpoints[0].flow: expected render or capture"},
        {R"({"endpoints": [{"id": "a", "flow": "render", "masterVolume": 2}]})",
         "endpoints[0].masterVolume: number out of range"},
        {R"({"endpoints": [{"id": "a", "flow": "capture", "toneHz": 30000}]})",
         "endpoints[0].toneHz: number out of range"},
        {R"({"devices": {}})", "devices: expected a list"},
        {R"([])", ": expected an object"},
        {R"({"devices": [{"category": "video", "displayName": "x")", "not valid JSON"},
        {"{\"adapters\": [{\"luid\": 1e400}]}", "not valid JSON"},
    };
    for (const BadCase& c : cases) {
        DeviceCatalogue catalogue;
        catalogue.adapters.push_back({u"kept", 1, u""});
        std::string error;
        EXPECT_EQ(ReadCatalogueJson(c.text, &catalogue, &error),
                  HRESULT_FROM_WIN32(ERROR_INVALID_DATA))
            << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(catalogue.adapters.size(), 1u) << "changed on failure: " << c.text;
    }
}

TEST(DeviceCatalogueFileTest, RefusesAbsurdSizes) {
    std::string error;
    DeviceCatalogue catalogue;
    const std::string longName(5000, 'a');
    EXPECT_EQ(ReadCatalogueJson(R"({"adapters": [{"description": ")" + longName + R"("}]})",
                                &catalogue, &error),
              HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_EQ(error, "adapters[0].description: text too long");
    std::string many = R"({"adapters": [)";
    for (int i = 0; i < 1025; ++i) {
        many += i == 0 ? "{}" : ",{}";
    }
    many += "]}";
    EXPECT_EQ(ReadCatalogueJson(many, &catalogue, &error), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_EQ(error, "adapters: too many items");
    EXPECT_EQ(ReadCatalogueJson(std::string(kMaxCatalogueFileSize + 1, ' '), &catalogue, &error),
              HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
}

std::string VideoTypeOfSize(const std::string& width, const std::string& height) {
    return R"({"devices": [{"category": "video", "displayName": "x", "pins": [{"mediaTypes": [
            {"video": {"subtype": "YUY2", "width": )" +
           width + R"(, "height": )" + height + "}}]}]}]}";
}

std::string AdaptersList(int count) {
    std::string list = R"({"adapters": [)";
    for (int i = 0; i < count; ++i) {
        list += i == 0 ? "{}" : ",{}";
    }
    return list + "]}";
}

// Each limit of the catalogue: the value at the limit is read, one past it is refused.
TEST(DeviceCatalogueFileTest, EachLimitIsReadAtItsValueAndRefusedOnePast) {
    const std::string widthPath = "devices[0].pins[0].mediaTypes[0].video.width";
    const std::string heightPath = "devices[0].pins[0].mediaTypes[0].video.height";
    const std::string ksValue =
        R"({"devices": [{"category": "video", "displayName": "x", "ksValues": [
            {"set": "{1BD55918-BAF5-4781-8D76-E0A0A5E1D2B8}", "id": 0, "value": ")";
    const struct {
        std::string atLimit;
        std::string pastLimit;
        std::string error;  // for the one past
    } cases[] = {
        {VideoTypeOfSize("16384", "480"), VideoTypeOfSize("16385", "480"),
         widthPath + ": number out of range"},
        {VideoTypeOfSize("640", "16384"), VideoTypeOfSize("640", "16385"),
         heightPath + ": number out of range"},
        {VideoTypeOfSize("640", "-16384"), VideoTypeOfSize("640", "-16385"),
         heightPath + ": number out of range"},
        {R"({"endpoints": [{"id": "a", "flow": "capture", "toneHz": 20000}]})",
         R"({"endpoints": [{"id": "a", "flow": "capture", "toneHz": 20000.01}]})",
         "endpoints[0].toneHz: number out of range"},
        {R"({"adapters": [{"description": ")" + std::string(4096, 'a') + R"("}]})",
         R"({"adapters": [{"description": ")" + std::string(4097, 'a') + R"("}]})",
         "adapters[0].description: text too long"},
        {AdaptersList(1024), AdaptersList(1025), "adapters: too many items"},
        {ksValue + std::string(2 * 65536, '0') + R"("}]}]})",
         ksValue + std::string(2 * 65537, '0') + R"("}]}]})",
         "devices[0].ksValues[0].value: expected an even number of hex digits, at most 64 KiB"},
    };
    for (const auto& c : cases) {
        DeviceCatalogue catalogue;
        std::string error;
        EXPECT_EQ(ReadCatalogueJson(c.atLimit, &catalogue, &error), S_OK)
            << c.error << ": " << error;
        EXPECT_EQ(ReadCatalogueJson(c.pastLimit, &catalogue, &error),
                  HRESULT_FROM_WIN32(ERROR_INVALID_DATA))
            << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(DeviceCatalogueFileTest, EveryTruncationOfAValidFileIsRefusedCleanly) {
    DeviceCatalogue catalogue;
    std::string error;
    ASSERT_EQ(ReadCatalogueFile(TestData("catalogue.json"), &catalogue, &error), S_OK);
    std::string text;
    {
        std::ifstream file(TestData("catalogue.json"));
        text.assign(std::istreambuf_iterator<char>(file), {});
    }
    const std::size_t end = text.find_last_of('}');
    for (std::size_t length = 0; length < end; length += 7) {
        EXPECT_EQ(ReadCatalogueJson(text.substr(0, length), &catalogue, &error),
                  HRESULT_FROM_WIN32(ERROR_INVALID_DATA))
            << length;
    }
}

TEST(DeviceCatalogueFileTest, AMissingFileIsNotFound) {
    DeviceCatalogue catalogue;
    EXPECT_EQ(ReadCatalogueFile(TestData("missing.json"), &catalogue, nullptr),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadCatalogueJson("{}", nullptr, nullptr), E_POINTER);
}

// The catalogue's folder is the user's; whatever sits at the file's name is read only when it is
// a regular file of a sound size, and never waited on.
TEST(DeviceCatalogueFileTest, OnlyARegularFileOfASoundSizeIsRead) {
    haldor::testing::TemporaryFolder folder;
    const std::string fifo = (folder.path() / "fifo.json").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (folder.path() / "huge.json").string();
    std::ofstream(huge).close();
    ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 40), 0);  // sparse: no disk space taken
    const struct {
        std::string path;
        HRESULT result;
        std::string error;
    } cases[] = {
        {fifo, HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE), fifo + ": cannot be read"},
        {folder.path().string(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
         folder.path().string() + ": cannot be read"},
        {huge, HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "catalogue larger than 4 MiB"},
    };
    for (const auto& c : cases) {
        DeviceCatalogue catalogue;
        std::string error;
        EXPECT_EQ(ReadCatalogueFile(c.path, &catalogue, &error), c.result) << c.path;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace haldor::devices
