#include "platform/dshow/transform_in_place.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/dshow/media_type_entries.h"

namespace {

using haldor::devices::MakeVideoType;
using haldor::devices::NewMediaType;

// Takes RGB32 only and adds 1 to every byte of what it is given.
class CountingFilter final : public CTransInPlaceFilter {
public:
    CountingFilter() : CTransInPlaceFilter(u"Counting", nullptr, GUID_NULL, nullptr, true) {}

    HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override {
        if (type == nullptr) {
            return E_POINTER;
        }
        return type->subtype == MEDIASUBTYPE_RGB32 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT Transform(IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        for (LONG i = 0; i < sample->GetActualDataLength(); ++i) {
            ++bytes[i];
        }
        ++transforms;
        return S_OK;
    }

    int transforms = 0;
};

ComPtr<IMediaSample> SampleOf(std::vector<BYTE>& bytes, const GUID* subtype) {
    ComPtr<IMediaSample> sample(
        new CMediaSample(bytes.data(), static_cast<LONG>(bytes.size())));
    if (subtype != nullptr) {
        AM_MEDIA_TYPE* type = NewMediaType(MakeVideoType(*subtype, 2, 2, 333333));
        sample->SetMediaType(type);
        DeleteMediaType(type);
    }
    return sample;
}

TEST(TransInPlaceFilter, ASampleWithATypeTheFilterTakesIsTransformedInItsBuffer) {
    ComPtr<CountingFilter> filter(new CountingFilter());
    ComPtr<IPin> input;
    ASSERT_EQ(filter->FindPin(u"In", input.GetAddressOf()), S_OK);
    ComPtr<IMemInputPin> memory;
    ASSERT_EQ(input.As(&memory), S_OK);

    std::vector<BYTE> bytes(16, 7);
    // Before any type the pin is not connected.
    EXPECT_EQ(memory->Receive(SampleOf(bytes, nullptr).Get()), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(memory->Receive(SampleOf(bytes, &MEDIASUBTYPE_YUY2).Get()),
              VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(filter->transforms, 0);

    EXPECT_EQ(memory->Receive(SampleOf(bytes, &MEDIASUBTYPE_RGB32).Get()), S_OK);
    // Later samples keep the type.
    EXPECT_EQ(memory->Receive(SampleOf(bytes, nullptr).Get()), S_OK);
    EXPECT_EQ(bytes, std::vector<BYTE>(16, 9));
    // A refused change leaves the pins with the type they had.
    EXPECT_EQ(memory->Receive(SampleOf(bytes, &MEDIASUBTYPE_AYUV).Get()),
              VFW_E_TYPE_NOT_ACCEPTED);
    AM_MEDIA_TYPE type{};
    ComPtr<IPin> output;
    ASSERT_EQ(filter->FindPin(u"Out", output.GetAddressOf()), S_OK);
    ASSERT_EQ(output->ConnectionMediaType(&type), S_OK);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_RGB32);
    FreeMediaType(type);
}

TEST(TransInPlaceFilter, PinsShareTheFiltersReferencesAndNameThemselves) {
    ComPtr<CountingFilter> filter(new CountingFilter());
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(filter->EnumPins(pins.GetAddressOf()), S_OK);
    IPin* found[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(pins->Next(3, found, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    PIN_DIRECTION directions[2];
    for (int i = 0; i < 2; ++i) {
        found[i]->QueryDirection(&directions[i]);
        PIN_INFO info{};
        ASSERT_EQ(found[i]->QueryPinInfo(&info), S_OK);
        EXPECT_EQ(info.pFilter, static_cast<IBaseFilter*>(filter.Get()));
        info.pFilter->Release();
        found[i]->Release();
    }
    EXPECT_EQ(directions[0], PINDIR_INPUT);
    EXPECT_EQ(directions[1], PINDIR_OUTPUT);
    // Only the input pin takes samples.
    ComPtr<IPin> output;
    ASSERT_EQ(filter->FindPin(u"Out", output.GetAddressOf()), S_OK);
    ComPtr<IMemInputPin> memory;
    EXPECT_EQ(output.As(&memory), E_NOINTERFACE);
    EXPECT_EQ(filter->FindPin(u"Other", output.ReleaseAndGetAddressOf()), VFW_E_NOT_FOUND);
    // A pin held alone keeps the filter.
    ComPtr<IPin> input;
    ASSERT_EQ(filter->FindPin(u"In", input.GetAddressOf()), S_OK);
    filter.Reset();
    PIN_DIRECTION direction = PINDIR_OUTPUT;
    EXPECT_EQ(input->QueryDirection(&direction), S_OK);
    EXPECT_EQ(direction, PINDIR_INPUT);
}

}  // namespace
