#include "devices/media_enum.h"

#include <gtest/gtest.h>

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
    // Unnamed devices are still listed.
    EXPECT_EQ(list.devices.front().name, u"");
    EXPECT_EQ(list.EnumerateMonikers(endless.Get()), E_UNEXPECTED);
    CJXMediaEnum unfilled;
    EXPECT_EQ(unfilled.EnumerateMonikers(nullptr), E_POINTER);
    EXPECT_FALSE(unfilled.filled);
}

}  // namespace
