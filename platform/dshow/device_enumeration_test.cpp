#include <gtest/gtest.h>

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_test_support.h"
#include "platform/dshow/filter_interfaces.h"

namespace haldor::devices::testing {
namespace {

using DeviceEnumerationTest = DeviceCatalogueTest;

constexpr char16_t kEnumeratedCamera[] =
    u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#{65e8773d}\\global";
constexpr char16_t kCard[] = u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a001#4&2#{65e8773d}\\global";
constexpr char16_t kMicrophone[] = u"@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave:{1}";

void InstallThreeDevices() {
    CatalogueBuilder()
        .Camera(kEnumeratedCamera, u"Webcam")
        .Property(u"DevicePath", u"\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#{65e8773d}\\global")
        .Microphone(kMicrophone, u"Microphone (Webcam)", 3)
        .Camera(kCard, u"Capture Card")
        .Install();
}

ComPtr<IEnumMoniker> EnumerateCategory(const GUID& category, HRESULT expected = S_OK) {
    ComPtr<ICreateDevEnum> devices;
    EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                               uuidof<ICreateDevEnum>(),
                               reinterpret_cast<void**>(devices.GetAddressOf())),
              S_OK);
    ComPtr<IEnumMoniker> monikers;
    EXPECT_EQ(devices->CreateClassEnumerator(category, monikers.GetAddressOf(), 0), expected);
    return monikers;
}

std::u16string DisplayNameOf(IMoniker* moniker) {
    LPOLESTR name = nullptr;
    EXPECT_EQ(moniker->GetDisplayName(nullptr, nullptr, &name), S_OK);
    std::u16string text = name != nullptr ? name : u"";
    CoTaskMemFree(name);
    return text;
}

std::vector<ComPtr<IMoniker>> All(IEnumMoniker* monikers) {
    std::vector<ComPtr<IMoniker>> all;
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        ComPtr<IMoniker> held;
        held.Attach(moniker);
        all.push_back(held);
    }
    return all;
}

ComPtr<IPropertyBag> BagOf(IMoniker* moniker) {
    ComPtr<IPropertyBag> bag;
    EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, uuidof<IPropertyBag>(),
                                     reinterpret_cast<void**>(bag.GetAddressOf())),
              S_OK);
    return bag;
}

TEST_F(DeviceEnumerationTest, EnumeratesOneCategoryInCatalogueOrder) {
    InstallThreeDevices();
    ComPtr<IEnumMoniker> video = EnumerateCategory(CLSID_VideoInputDeviceCategory);
    auto monikers = All(video.Get());
    ASSERT_EQ(monikers.size(), 2u);
    EXPECT_EQ(DisplayNameOf(monikers[0].Get()), kEnumeratedCamera);
    EXPECT_EQ(DisplayNameOf(monikers[1].Get()), kCard);

    ComPtr<IEnumMoniker> audio = EnumerateCategory(CLSID_AudioInputDeviceCategory);
    monikers = All(audio.Get());
    ASSERT_EQ(monikers.size(), 1u);
    EXPECT_EQ(DisplayNameOf(monikers[0].Get()), kMicrophone);

    // Reset starts again; Skip past the end says so.
    ASSERT_EQ(video->Reset(), S_OK);
    EXPECT_EQ(video->Skip(1), S_OK);
    EXPECT_EQ(All(video.Get()).size(), 1u);
    EXPECT_EQ(video->Skip(1), S_FALSE);
}

TEST_F(DeviceEnumerationTest, AnEmptyCategoryGivesSFalseAndNoEnumerator) {
    InstallThreeDevices();
    EXPECT_FALSE(EnumerateCategory(CLSID_AudioCompressorCategory, S_FALSE));
}

TEST_F(DeviceEnumerationTest, PropertyBagReadsTextsAndNumbers) {
    InstallThreeDevices();
    ComPtr<IEnumMoniker> video = EnumerateCategory(CLSID_VideoInputDeviceCategory);
    auto monikers = All(video.Get());
    ComPtr<IPropertyBag> bag = BagOf(monikers[0].Get());

    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(bag->Read(u"FriendlyName", &value, nullptr), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(value.bstrVal), u"Webcam");
    VariantClear(&value);
    ASSERT_EQ(bag->Read(u"DevicePath", &value, nullptr), S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal),
              u"\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#{65e8773d}\\global");
    VariantClear(&value);
    EXPECT_EQ(bag->Read(u"WaveInId", &value, nullptr), E_INVALIDARG);
    EXPECT_EQ(value.vt, VT_EMPTY);

    ComPtr<IEnumMoniker> audio = EnumerateCategory(CLSID_AudioInputDeviceCategory);
    ComPtr<IPropertyBag> microphone = BagOf(All(audio.Get())[0].Get());
    ASSERT_EQ(microphone->Read(u"WaveInId", &value, nullptr), S_OK);
    EXPECT_EQ(value.vt, VT_UI4);
    EXPECT_EQ(value.ulVal, 3u);
    // A caller that names a type gets the value in that type.
    VariantInit(&value);
    value.vt = VT_BSTR;
    ASSERT_EQ(microphone->Read(u"WaveInId", &value, nullptr), S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal), u"3");
    VariantClear(&value);
    EXPECT_EQ(microphone->Read(nullptr, &value, nullptr), E_POINTER);
}

TEST_F(DeviceEnumerationTest, MonikerOfARemovedDeviceNoLongerBinds) {
    InstallThreeDevices();
    ComPtr<IEnumMoniker> video = EnumerateCategory(CLSID_VideoInputDeviceCategory);
    auto monikers = All(video.Get());
    ASSERT_EQ(RemoveDevice(kEnumeratedCamera), S_OK);
    ComPtr<IPropertyBag> bag;
    EXPECT_EQ(monikers[0]->BindToStorage(nullptr, nullptr, uuidof<IPropertyBag>(),
                                         reinterpret_cast<void**>(bag.GetAddressOf())),
              HRESULT_DEVICE_NOT_CONNECTED);
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(monikers[0]->BindToObject(nullptr, nullptr, uuidof<IBaseFilter>(),
                                        reinterpret_cast<void**>(filter.GetAddressOf())),
              HRESULT_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(monikers[1]->BindToObject(nullptr, nullptr, uuidof<IBaseFilter>(),
                                        reinterpret_cast<void**>(filter.GetAddressOf())),
              S_OK);
}

}  // namespace
}  // namespace haldor::devices::testing
