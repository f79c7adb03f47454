#include "devices/media_enum.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/dshow_classes.h"

namespace {

class MediaEnumTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterDirectShowClasses(); }
    void TearDown() override {
        haldor::devices::testing::ResetDeviceCatalogue();
        com_testing::ResetComClassTable();
    }

    static void AddCatalogueDevice(REFGUID category, const char16_t* displayName,
                                   const char16_t* friendlyName) {
        haldor::devices::DeviceEntry device;
        device.category = category;
        device.displayName = displayName;
        device.properties = {{u"FriendlyName", std::nullopt, friendlyName}};
        ASSERT_EQ(haldor::devices::AddDevice(device), S_OK);
    }

    static std::vector<std::u16string> Names(const CJXMediaEnum& list) {
        std::vector<std::u16string> names;
        for (const CJXMediaEnumDev& device : list.devices) {
            names.emplace_back(device.name.GetString());
        }
        return names;
    }
};

TEST_F(MediaEnumTest, AudioCompressorsAreListedAtOnceSortedByName) {
    AddCatalogueDevice(CLSID_AudioCompressorCategory, u"@device:cm:pcm", u"pcm");
    AddCatalogueDevice(CLSID_AudioCompressorCategory, u"@device:cm:adpcm",
                       u"IMA\tADPCM");  // a control character shows as a blank
    AddCatalogueDevice(CLSID_AudioCompressorCategory, u"@device:cm:gsm", u"GSM 6.10");
    AddCatalogueDevice(CLSID_AudioInputDeviceCategory, u"@device:mic", u"Microphone");

    HRESULT result = E_FAIL;
    CJXMediaEnumAEnc compressors(&result);

    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(compressors.filled);
    EXPECT_EQ(compressors.category, CLSID_AudioCompressorCategory);
    EXPECT_EQ(Names(compressors), (std::vector<std::u16string>{u"GSM 6.10", u"IMA ADPCM", u"pcm"}));
    for (const CJXMediaEnumDev& device : compressors.devices) {
        EXPECT_NE(device.moniker, nullptr);
        EXPECT_EQ(device.context, compressors.context);
    }
    EXPECT_EQ(compressors.devices.front().disp, u"@device:cm:gsm");
    // A snapshot is filled once.
    EXPECT_EQ(compressors.Enumerate(CLSID_AudioCompressorCategory), E_UNEXPECTED);
}

TEST_F(MediaEnumTest, AnEmptyCategoryGivesItsAnswerAndAnEmptyList) {
    HRESULT result = E_FAIL;
    CJXMediaEnumAEnc compressors(&result);
    EXPECT_EQ(result, S_FALSE);
    EXPECT_TRUE(compressors.devices.empty());
    CJXMediaEnumAEnc withoutResult;  // no result asked for
    EXPECT_TRUE(withoutResult.filled);
}

TEST_F(MediaEnumTest, AddedDevicesShareTheContextUntilTheListIsFull) {
    CJXMediaEnum list;
    ASSERT_EQ(list.AddDevice(u"Capture HD", u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}"), S_OK);
    const CJXMediaEnumDev& added = list.devices.back();
    EXPECT_EQ(added.name, u"Capture HD");
    EXPECT_EQ(added.upperName, u"CAPTURE HD");
    EXPECT_EQ(added.disp, u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}");
    EXPECT_EQ(added.moniker, nullptr);
    EXPECT_EQ(added.context, list.context);

    while (list.devices.size() < CJXMediaEnum::kMaxDevices) {
        ASSERT_EQ(list.AddDevice(u"d", u"d"), S_OK);
    }
    EXPECT_EQ(list.AddDevice(u"one too many", u"x"), E_OUTOFMEMORY);
    EXPECT_EQ(list.devices.size(), CJXMediaEnum::kMaxDevices);
    EXPECT_EQ(list.devices.back().name, u"d");
}

// A moniker enumerator that never runs out, as a broken driver stack could answer.
class EndlessMonikers : public ComObject<IEnumMoniker> {
public:
    HRESULT Next(ULONG, IMoniker** monikers, ULONG* fetched) override {
        *monikers = new Named;
        (*monikers)->AddRef();
        if (fetched != nullptr) {
            *fetched = 1;
        }
        return S_OK;
    }
    HRESULT Skip(ULONG) override { return S_OK; }
    HRESULT Reset() override { return S_OK; }
    HRESULT Clone(IEnumMoniker**) override { return E_NOTIMPL; }

private:
    class Named : public ComObject<IMoniker> {
    public:
        HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID, void** out) override {
            *out = nullptr;
            return E_NOTIMPL;
        }
    };
};

TEST_F(MediaEnumTest, AnEndlessEnumeratorStopsAtTheLargestList) {
    ComPtr<IEnumMoniker> endless(new EndlessMonikers);
    CJXMediaEnum list;
    EXPECT_EQ(list.EnumerateMonikers(endless.Get()), S_OK);
    EXPECT_EQ(list.devices.size(), CJXMediaEnum::kMaxDevices);
    EXPECT_EQ(list.category, GUID_NULL);
    // Unnamed devices are still listed; one without a display name can never be found.
    EXPECT_EQ(list.devices.front().name, u"");
    EXPECT_TRUE(list.devices.front().disp.IsEmpty());
    EXPECT_EQ(&list.FindByMoniker(u""), &list.empty);
    EXPECT_EQ(list.EnumerateMonikers(endless.Get()), E_UNEXPECTED);
    CJXMediaEnum unfilled;
    EXPECT_EQ(unfilled.EnumerateMonikers(nullptr), E_POINTER);
    EXPECT_FALSE(unfilled.filled);
}

// Devices installed in system order: each with a friendly name (none for a null name) and
// optionally a "WaveInId".
struct Installed {
    Installed(const char16_t* displayName, const char16_t* friendlyName,
              std::optional<ULONG> waveInId = std::nullopt)
        : displayName(displayName), friendlyName(friendlyName), waveInId(waveInId) {}

    const char16_t* displayName;
    const char16_t* friendlyName;
    std::optional<ULONG> waveInId;
};

void Install(REFGUID category, const std::vector<Installed>& devices) {
    for (const Installed& d : devices) {
        haldor::devices::DeviceEntry device;
        device.category = category;
        device.displayName = d.displayName;
        if (d.friendlyName != nullptr) {
            device.properties.push_back({u"FriendlyName", std::nullopt, d.friendlyName});
        }
        if (d.waveInId) {
            device.properties.push_back({u"WaveInId", d.waveInId, {}});
        }
        ASSERT_EQ(haldor::devices::AddDevice(device), S_OK);
    }
}

TEST_F(MediaEnumTest, DevicesSortByUpperCaseNameAsUnsignedUnitsKeepingSystemOrderForEqualNames) {
    Install(CLSID_VideoInputDeviceCategory,
            {
                {u"@device:1", u"cam"},
                {u"@device:2", u"\u00C9cran"},  // after every ASCII letter
                {u"@device:3", u"Zoom"},
                {u"@device:4", u"CAM"},
                {u"@device:5", u"\uFF21 wide"},  // above 0x7FFF
                {u"@device:6", u"\tTab"},        // the blank sorts first
                {u"@device:7", nullptr},         // no name sorts first
                {u"@device:8", u"Cam"},
            });
    HRESULT result = E_FAIL;
    CJXMediaEnumVSrc cameras(&result);
    ASSERT_EQ(result, S_OK);
    EXPECT_EQ(cameras.category, CLSID_VideoInputDeviceCategory);
    EXPECT_EQ(Names(cameras),
              (std::vector<std::u16string>{u"", u" Tab", u"cam", u"CAM", u"Cam", u"Zoom",
                                           u"\u00C9cran", u"\uFF21 wide"}));
    EXPECT_EQ(cameras.GetAt(2).disp, u"@device:1");
    EXPECT_EQ(cameras.GetAt(3).disp, u"@device:4");
    EXPECT_EQ(cameras.GetAt(4).disp, u"@device:8");

    EXPECT_EQ(cameras.CountByName(u"cam"), 1u) << "names compare with their case";
    EXPECT_EQ(cameras.CountByName(u"Zoom"), 1u);
    EXPECT_EQ(cameras.CountByName(u"Nothing"), 0u);
    EXPECT_EQ(cameras.CountByName(nullptr), 8u);
    EXPECT_EQ(cameras.CountByName(u""), 8u) << "an empty text is no name";
}

TEST_F(MediaEnumTest, TwoDevicesOfOneNameAreBothListed) {
    Install(CLSID_AudioInputDeviceCategory,
            {{u"@device:b", u"USB Microphone", 3}, {u"@device:a", u"USB Microphone", 0}});
    CJXMediaEnumASrc microphones;
    EXPECT_EQ(microphones.CountByName(u"USB Microphone"), 2u);
    EXPECT_EQ(microphones.GetAt(0).disp, u"@device:b");
    EXPECT_EQ(microphones.GetAt(1).disp, u"@device:a");
}

TEST_F(MediaEnumTest, LookupsFindTheFirstMatchOrTheEmptyEntry) {
    Install(CLSID_AudioInputDeviceCategory, {{u"@device:cm:Line", u"Line In", 3},
                                             {u"@device:cm:Mic", u"Mic", 0},
                                             {u"@device:cm:Mic2", u"Mic", 3},
                                             {u"@device:cm:Loop", u"Loopback"}});
    CJXMediaEnumASrc microphones;
    ASSERT_EQ(microphones.devices.size(), 4u);

    EXPECT_EQ(microphones.FindByMoniker(u"@DEVICE:CM:MIC").disp, u"@device:cm:Mic");
    EXPECT_EQ(microphones.FindByMoniker(u"@device:cm:mic2").disp, u"@device:cm:Mic2");
    EXPECT_EQ(&microphones.FindByMoniker(u"@device:cm:mi"), &microphones.empty);
    EXPECT_EQ(&microphones.FindByMoniker(nullptr), &microphones.empty);

    EXPECT_EQ(microphones.FindByWaveInId(0).disp, u"@device:cm:Mic");
    // The first in list order: "Line In" sorts before "Mic".
    EXPECT_EQ(microphones.FindByWaveInId(3).disp, u"@device:cm:Line");
    EXPECT_EQ(&microphones.FindByWaveInId(7), &microphones.empty);
    EXPECT_EQ(&microphones.FindByUIntProperty(u"FriendlyName", 0), &microphones.empty);
    EXPECT_EQ(&microphones.FindByUIntProperty(nullptr, 0), &microphones.empty);

    EXPECT_EQ(&microphones.GetAt(4), &microphones.empty);
    EXPECT_EQ(microphones.empty.moniker, nullptr);
    EXPECT_TRUE(microphones.empty.disp.IsEmpty());
}

TEST_F(MediaEnumTest, TheListIsWrittenAsDevElementsInOrderAndReadBackEmptiedFirst) {
    Install(CLSID_AudioInputDeviceCategory,
            {{u"@device:cm:b", u"Beta", 2}, {u"@device:cm:a", u"Alpha"}});
    CJXMediaEnumASrc microphones;
    microphones.devices.front().type = u"usb";
    microphones.devices.back().format.emplace_back();
    microphones.devices.back().format.back().Width = 640;

    CXMLSerializeNode root(false, 0);
    ASSERT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode list = root.GetChild(u"list", NODE_ELEMENT, true);
    ASSERT_TRUE(microphones.WriteDeviceList(list));
    const CString xml = root.GetDocumentXml();
    EXPECT_EQ(xml,
              u"<list><dev disp=\"@device:cm:a\" name=\"Alpha\" type=\"usb\"/>"
              u"<dev disp=\"@device:cm:b\" name=\"Beta\" WaveInId=\"2\">"
              u"<format subtype=\"{00000000-0000-0000-0000-000000000000}\" AvgTimePerFrame=\"0\" "
              u"InterlaceFlags=\"0\" Width=\"640\" Height=\"0\"/></dev></list>");

    CJXMediaEnum read;
    read.devices.resize(5);
    CXMLSerializeNode source(true, 0);
    ASSERT_TRUE(source.LoadDocument(xml, false));
    CXMLSerializeNode readList = source.GetChild(u"list", NODE_ELEMENT, false);
    ASSERT_TRUE(read.WriteDeviceList(readList));
    ASSERT_EQ(read.devices.size(), 2u);
    EXPECT_EQ(read.GetAt(0).name, u"Alpha");
    EXPECT_TRUE(read.GetAt(0).type.IsEmpty()) << "the type is not read back";
    EXPECT_EQ(read.GetAt(1).disp, u"@device:cm:b");
    ASSERT_EQ(read.GetAt(1).format.size(), 1u);
    EXPECT_EQ(read.GetAt(1).format.front().Width, 640);
}

TEST_F(MediaEnumTest, AFailingSystemEnumeratorLeavesTheListEmpty) {
    com_testing::RegisterFailingComClass(CLSID_SystemDeviceEnum, E_ACCESSDENIED);
    HRESULT result = S_OK;
    CJXMediaEnumVSrc cameras(&result);
    EXPECT_EQ(result, E_ACCESSDENIED);
    EXPECT_TRUE(cameras.filled);
    EXPECT_TRUE(cameras.devices.empty());
    EXPECT_EQ(&cameras.FindByMoniker(u"@device:1"), &cameras.empty);
}

}  // namespace
