#include "platform/com/snapshot_enumerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/com_test_objects.h"

namespace {

using haldor::com::ReferenceEnumerator;
using haldor::com::SnapshotEnumerator;

// An enumerator interface of values and one of interface pointers, shaped like the device
// layer's.
struct IEnumNumbers : IUnknown {
    static constexpr InterfaceId<IEnumNumbers> iid{
        {0x6A1D3C10, 0x2B4E, 0x4F5A, {0x9C, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x10}}};
    virtual HRESULT Next(ULONG count, int* numbers, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumNumbers** clone) = 0;
};

struct IEnumCounters : IUnknown {
    static constexpr InterfaceId<IEnumCounters> iid{
        {0x6A1D3C10, 0x2B4E, 0x4F5A, {0x9C, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x11}}};
    virtual HRESULT Next(ULONG count, ICounter** counters, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumCounters** clone) = 0;
};

// A negative number stands for a value that cannot be handed out.
HRESULT HandOutNumber(const int& element, int* out) {
    if (element < 0) {
        return E_OUTOFMEMORY;
    }
    *out = element;
    return S_OK;
}

using NumberEnumerator = SnapshotEnumerator<IEnumNumbers, int, int, HandOutNumber>;
using CounterEnumerator = ReferenceEnumerator<IEnumCounters, ICounter>;

ComPtr<IEnumNumbers> Numbers(std::vector<int> numbers) {
    ComPtr<IEnumNumbers> enumerator;
    EXPECT_EQ(NumberEnumerator::Create(std::move(numbers), enumerator.GetAddressOf()), S_OK);
    return enumerator;
}

// Next(count) as "hr fetched: n n n".
std::string Take(IEnumNumbers* enumerator, ULONG count) {
    std::vector<int> numbers(count + 1, -7);
    ULONG fetched = 99;
    const HRESULT hr = enumerator->Next(count, numbers.data(), &fetched);
    std::string text = std::to_string(hr) + " " + std::to_string(fetched) + ":";
    for (ULONG i = 0; i < fetched; ++i) {
        text += " " + std::to_string(numbers[i]);
    }
    return text;
}

TEST(SnapshotEnumeratorTest, NextSkipAndResetFollowTheContract) {
    // Each case: a list of steps on a fresh enumerator over 1..5, with what each step answers.
    struct Step {
        char operation;  // 'n' Next, 's' Skip, 'r' Reset
        ULONG count;
        std::string answer;  // Next: "hr fetched: items"; Skip and Reset: "hr"
    };
    const std::vector<std::vector<Step>> cases{
        {{'n', 2, "0 2: 1 2"}, {'n', 2, "0 2: 3 4"}, {'n', 2, "1 1: 5"}, {'n', 1, "1 0:"}},
        {{'n', 9, "1 5: 1 2 3 4 5"}, {'n', 0, "0 0:"}},
        {{'n', 0, "0 0:"}, {'n', 1, "0 1: 1"}},
        {{'s', 4, "0"}, {'n', 3, "1 1: 5"}},
        {{'s', 5, "0"}, {'s', 0, "0"}, {'s', 1, "1"}, {'n', 1, "1 0:"}},
        {{'s', 6, "1"}, {'r', 0, "0"}, {'n', 2, "0 2: 1 2"}},
        {{'n', 3, "0 3: 1 2 3"}, {'r', 0, "0"}, {'n', 1, "0 1: 1"}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        ComPtr<IEnumNumbers> enumerator = Numbers({1, 2, 3, 4, 5});
        for (const Step& step : cases[c]) {
            std::string answer;
            if (step.operation == 'n') {
                answer = Take(enumerator.Get(), step.count);
            } else if (step.operation == 's') {
                answer = std::to_string(enumerator->Skip(step.count));
            } else {
                answer = std::to_string(enumerator->Reset());
            }
            EXPECT_EQ(answer, step.answer) << "case " << c << " " << step.operation << step.count;
        }
    }
}

TEST(SnapshotEnumeratorTest, NullPointersAreRefusedWithoutMoving) {
    ComPtr<IEnumNumbers> enumerator = Numbers({1, 2});
    int number = 0;
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(enumerator->Next(2, &number, nullptr), E_POINTER);
    EXPECT_EQ(enumerator->Clone(nullptr), E_POINTER);
    EXPECT_EQ(NumberEnumerator::Create({}, nullptr), E_POINTER);
    // One item needs no count.
    EXPECT_EQ(enumerator->Next(1, &number, nullptr), S_OK);
    EXPECT_EQ(number, 1);
}

TEST(SnapshotEnumeratorTest, AnEmptyListEndsAtOnce) {
    ComPtr<IEnumNumbers> enumerator = Numbers({});
    EXPECT_EQ(Take(enumerator.Get(), 1), "1 0:");
    EXPECT_EQ(enumerator->Skip(0), S_OK);
    EXPECT_EQ(enumerator->Skip(1), S_FALSE);
}

TEST(SnapshotEnumeratorTest, ACloneStartsAtThePositionAndMovesOnItsOwn) {
    ComPtr<IEnumNumbers> enumerator = Numbers({1, 2, 3, 4});
    EXPECT_EQ(Take(enumerator.Get(), 1), "0 1: 1");
    ComPtr<IEnumNumbers> clone;
    ASSERT_EQ(enumerator->Clone(clone.GetAddressOf()), S_OK);
    EXPECT_EQ(Take(clone.Get(), 2), "0 2: 2 3");
    EXPECT_EQ(Take(enumerator.Get(), 1), "0 1: 2");
    EXPECT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(Take(enumerator.Get(), 5), "1 2: 3 4");
    EXPECT_EQ(Take(clone.Get(), 1), "0 1: 1");
    // The clone keeps the shared list alive after the original goes.
    enumerator = nullptr;
    EXPECT_EQ(Take(clone.Get(), 5), "1 3: 2 3 4");
}

TEST(SnapshotEnumeratorTest, AFailedHandOutStopsThereWithoutMovingPastIt) {
    ComPtr<IEnumNumbers> enumerator = Numbers({1, 2, -1, 4});
    // Items before the failure are the caller's: a short count, not the failure.
    EXPECT_EQ(Take(enumerator.Get(), 4), "1 2: 1 2");
    // Meeting it first gives the failure, and asking again meets it again.
    EXPECT_EQ(Take(enumerator.Get(), 1), std::to_string(E_OUTOFMEMORY) + " 0:");
    EXPECT_EQ(Take(enumerator.Get(), 2), std::to_string(E_OUTOFMEMORY) + " 0:");
    EXPECT_EQ(enumerator->Skip(1), S_OK);
    EXPECT_EQ(Take(enumerator.Get(), 1), "0 1: 4");
}

TEST(SnapshotEnumeratorTest, InterfacePointersAreHandedOutWithTheirOwnReference) {
    ComPtr<ICounter> first(new CounterObject());
    ComPtr<ICounter> second(new CounterObject());
    ComPtr<IEnumCounters> enumerator;
    ASSERT_EQ(CounterEnumerator::Create({first, second}, enumerator.GetAddressOf()), S_OK);
    EXPECT_EQ(RefCount(first.Get()), 2u) << "ours and the snapshot's";
    ICounter* counters[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(3, counters, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(counters[0], first.Get());
    EXPECT_EQ(counters[1], second.Get());
    EXPECT_EQ(RefCount(first.Get()), 3u);
    counters[0]->Release();
    counters[1]->Release();
    enumerator = nullptr;
    EXPECT_EQ(RefCount(first.Get()), 1u) << "the snapshot let go with the enumerator";
    EXPECT_EQ(RefCount(second.Get()), 1u);
}

}  // namespace
