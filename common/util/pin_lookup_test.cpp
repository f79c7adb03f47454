#include "common/util/pin_lookup.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/snapshot_enumerator.h"

namespace {

class FakePin : public ComObject<IPin> {
public:
    FakePin(PIN_DIRECTION direction, HRESULT queryResult = S_OK)
        : m_direction(direction), m_queryResult(queryResult) {}

    HRESULT ConnectionMediaType(AM_MEDIA_TYPE*) override { return VFW_E_NOT_CONNECTED; }
    HRESULT QueryPinInfo(PIN_INFO*) override { return E_NOTIMPL; }
    HRESULT QueryDirection(PIN_DIRECTION* direction) override {
        if (SUCCEEDED(m_queryResult)) {
            *direction = m_direction;
        }
        return m_queryResult;
    }
    HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }

private:
    PIN_DIRECTION m_direction;
    HRESULT m_queryResult;
};

using PinEnumerator = haldor::com::ReferenceEnumerator<IEnumPins, IPin>;

class FakeFilter : public ComObject<IBaseFilter> {
public:
    explicit FakeFilter(std::vector<PIN_DIRECTION> directions) {
        for (PIN_DIRECTION direction : directions) {
            pins.push_back(ComPtr<FakePin>(new FakePin(direction)));
        }
    }

    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT Stop() override { return S_OK; }
    HRESULT Pause() override { return S_OK; }
    HRESULT Run(REFERENCE_TIME) override { return S_OK; }
    HRESULT GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
    HRESULT SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
    HRESULT GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
    HRESULT EnumPins(IEnumPins** out) override {
        if (FAILED(enumResult)) {
            return enumResult;
        }
        const HRESULT hr = PinEnumerator::Create({pins.begin(), pins.end()}, out);
        if (SUCCEEDED(hr)) {
            (*out)->Skip(static_cast<ULONG>(enumeratorStart));
        }
        return hr;
    }
    HRESULT FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
    HRESULT QueryFilterInfo(FILTER_INFO*) override { return E_NOTIMPL; }

    std::vector<ComPtr<FakePin>> pins;
    HRESULT enumResult = S_OK;
    std::size_t enumeratorStart = 0;
};

// The references an object holds now.
ULONG ReferencesOf(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

TEST(PinLookupTest, GetPinByDirectionCountsOnlyPinsOfThatDirection) {
    ComPtr<FakeFilter> filter(
        new FakeFilter({PINDIR_INPUT, PINDIR_OUTPUT, PINDIR_INPUT, PINDIR_OUTPUT}));
    IPin* pin = nullptr;
    ASSERT_EQ(GetPinByDirection(filter.Get(), PINDIR_OUTPUT, 1, &pin), S_OK);
    EXPECT_EQ(pin, static_cast<IPin*>(filter->pins[3].Get()));
    EXPECT_EQ(ReferencesOf(pin), 2u);  // the filter's list and ours
    pin->Release();
    ASSERT_EQ(GetPinByDirection(filter.Get(), PINDIR_INPUT, 0, &pin), S_OK);
    EXPECT_EQ(pin, static_cast<IPin*>(filter->pins[0].Get()));
    pin->Release();
    // Every pin other than the one handed out was released again.
    for (const auto& each : filter->pins) {
        EXPECT_EQ(ReferencesOf(each.Get()), 1u);
    }
}

TEST(PinLookupTest, IndexBeyondThePinsOfADirectionFails) {
    ComPtr<FakeFilter> filter(new FakeFilter({PINDIR_INPUT, PINDIR_OUTPUT}));
    IPin* pin = reinterpret_cast<IPin*>(0x1);
    EXPECT_EQ(GetPinByDirection(filter.Get(), PINDIR_OUTPUT, 1, &pin), E_FAIL);
    EXPECT_EQ(pin, nullptr);
    EXPECT_EQ(GetPinByDirection(nullptr, PINDIR_OUTPUT, 0, &pin), E_POINTER);
    EXPECT_EQ(GetPinByDirection(filter.Get(), PINDIR_OUTPUT, 0, nullptr), E_POINTER);
}

TEST(PinLookupTest, EnumPinsFailureIsPassedOnUnchanged) {
    ComPtr<FakeFilter> filter(new FakeFilter({PINDIR_OUTPUT}));
    filter->enumResult = VFW_E_NOT_CONNECTED;
    IPin* pin = nullptr;
    EXPECT_EQ(GetPinByDirection(filter.Get(), PINDIR_OUTPUT, 0, &pin), VFW_E_NOT_CONNECTED);
    ULONG inputs = 7, outputs = 7;
    EXPECT_EQ(CountPins(filter.Get(), &inputs, &outputs), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(inputs, 0u);
    EXPECT_EQ(outputs, 0u);
}

TEST(PinLookupTest, GetPinByDirectionStartsWhereTheEnumeratorIs) {
    ComPtr<FakeFilter> filter(new FakeFilter({PINDIR_OUTPUT, PINDIR_OUTPUT}));
    filter->enumeratorStart = 1;
    EXPECT_EQ(GetOutputPin(filter.Get(), 0).Get(), static_cast<IPin*>(filter->pins[1].Get()));
}

TEST(PinLookupTest, CountPinsCountsAFailedDirectionAsOutput) {
    ComPtr<FakeFilter> filter(new FakeFilter({PINDIR_INPUT, PINDIR_OUTPUT, PINDIR_INPUT}));
    filter->pins.push_back(ComPtr<FakePin>(new FakePin(PINDIR_INPUT, E_UNEXPECTED)));
    filter->enumeratorStart = 2;  // CountPins resets the enumerator first
    ULONG inputs = 0, outputs = 0;
    EXPECT_EQ(CountPins(filter.Get(), &inputs, &outputs), E_UNEXPECTED);
    EXPECT_EQ(inputs, 2u);
    EXPECT_EQ(outputs, 2u);
}

TEST(PinLookupTest, CountPinsOfAFilterWithoutPins) {
    ComPtr<FakeFilter> filter(new FakeFilter({}));
    ULONG inputs = 5, outputs = 5;
    EXPECT_EQ(CountPins(filter.Get(), &inputs, &outputs), S_OK);
    EXPECT_EQ(inputs, 0u);
    EXPECT_EQ(outputs, 0u);
    EXPECT_EQ(CountPins(filter.Get(), nullptr, &outputs), E_POINTER);
    EXPECT_EQ(CountPins(filter.Get(), &inputs, nullptr), E_POINTER);
    EXPECT_EQ(CountPins(nullptr, &inputs, &outputs), E_POINTER);
}

TEST(PinLookupTest, GetOutputPinOfAPinIgnoresTheIndex) {
    ComPtr<FakePin> output(new FakePin(PINDIR_OUTPUT));
    ComPtr<FakePin> input(new FakePin(PINDIR_INPUT));
    ComPtr<FakePin> broken(new FakePin(PINDIR_OUTPUT, E_FAIL));
    {
        ComPtr<IPin> found = GetOutputPinOf(static_cast<IPin*>(output.Get()), 5);
        EXPECT_EQ(found.Get(), static_cast<IPin*>(output.Get()));
        EXPECT_EQ(ReferencesOf(output.Get()), 2u);
    }
    EXPECT_EQ(ReferencesOf(output.Get()), 1u);
    EXPECT_FALSE(GetOutputPinOf(static_cast<IPin*>(input.Get()), 0));
    EXPECT_FALSE(GetOutputPinOf(static_cast<IPin*>(broken.Get()), 0));
    EXPECT_EQ(ReferencesOf(input.Get()), 1u);
}

TEST(PinLookupTest, GetOutputPinOfAFilterTakesItsIndexedOutput) {
    ComPtr<FakeFilter> filter(new FakeFilter({PINDIR_OUTPUT, PINDIR_INPUT, PINDIR_OUTPUT}));
    EXPECT_EQ(GetOutputPinOf(static_cast<IBaseFilter*>(filter.Get()), 1).Get(),
              static_cast<IPin*>(filter->pins[2].Get()));
    EXPECT_FALSE(GetOutputPinOf(static_cast<IBaseFilter*>(filter.Get()), 2));
    EXPECT_FALSE(GetOutputPinOf(nullptr, 0));
    // Something that is neither pin nor filter.
    ComPtr<IEnumPins> other;
    ASSERT_EQ(PinEnumerator::Create({}, other.GetAddressOf()), S_OK);
    EXPECT_FALSE(GetOutputPinOf(other.Get(), 0));
}

}  // namespace
