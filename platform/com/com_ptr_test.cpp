#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include "platform/com/com_test_objects.h"

namespace {

class ComPtrTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(CUnknown::ObjectsActive(), m_before) << "objects leaked"; }

    const LONG m_before = CUnknown::ObjectsActive();
};

TEST_F(ComPtrTest, EmptyHolder) {
    ComPtr<ICounter> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(empty.Get(), nullptr);
    empty.Reset();
    EXPECT_EQ(empty.Detach(), nullptr);
}

TEST_F(ComPtrTest, HoldingTakesAndReleasesOneReference) {
    auto* object = new CounterObject;
    {
        ComPtr<ICounter> held(object);
        EXPECT_TRUE(held);
        EXPECT_EQ(RefCount(held.Get()), 1u);
        EXPECT_EQ(held->Next(), 1);
        EXPECT_EQ((*held).Next(), 2);
    }
    // The holder had the only reference.
}

TEST_F(ComPtrTest, CopiesAndMovesCountReferences) {
    ComPtr<ICounter> first(new CounterObject);
    ComPtr<ICounter> copy(first);
    EXPECT_EQ(RefCount(first.Get()), 2u);
    EXPECT_EQ(copy, first);

    ComPtr<ICounter> moved(std::move(copy));
    EXPECT_FALSE(copy);
    EXPECT_EQ(RefCount(first.Get()), 2u);

    ComPtr<ICounter> assigned;
    assigned = first;
    EXPECT_EQ(RefCount(first.Get()), 3u);
    assigned = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_EQ(RefCount(first.Get()), 2u);

    ComPtr<ICounter>& self = assigned;
    assigned = self;  // self-assignment keeps the count
    EXPECT_EQ(RefCount(first.Get()), 2u);

    assigned = nullptr;
    EXPECT_EQ(RefCount(first.Get()), 1u);
}

TEST_F(ComPtrTest, AssigningAnotherObjectReleasesTheOld) {
    ComPtr<ICounter> held(new CounterObject);
    const LONG withOne = CUnknown::ObjectsActive();
    held = new CounterObject;
    EXPECT_EQ(CUnknown::ObjectsActive(), withOne);  // the first object was deleted
    EXPECT_EQ(RefCount(held.Get()), 1u);
}

TEST_F(ComPtrTest, ConvertsToABaseInterface) {
    ComPtr<CounterObject> object(new CounterObject);
    ComPtr<ICounter> counter(object);
    EXPECT_EQ(RefCount(counter.Get()), 2u);
    ComPtr<INamed> named(std::move(object));
    EXPECT_FALSE(object);
    EXPECT_EQ(RefCount(counter.Get()), 2u);
}

TEST_F(ComPtrTest, AttachAndDetachHandOverReferences) {
    ICounter* object = new CounterObject;
    object->AddRef();  // the caller's reference
    ComPtr<ICounter> held;
    held.Attach(object);
    EXPECT_EQ(RefCount(object), 1u);

    ICounter* raw = held.Detach();
    EXPECT_FALSE(held);
    EXPECT_EQ(RefCount(raw), 1u);

    // Attaching over a held object releases the held reference.
    ComPtr<ICounter> other(new CounterObject);
    const LONG withBoth = CUnknown::ObjectsActive();
    other.Attach(raw);
    EXPECT_EQ(CUnknown::ObjectsActive(), withBoth - 1);
    EXPECT_EQ(RefCount(raw), 1u);
}

TEST_F(ComPtrTest, ReleaseAndGetAddressOfEmptiesFirst) {
    ComPtr<ICounter> held(new CounterObject);
    ICounter** slot = held.ReleaseAndGetAddressOf();
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(CUnknown::ObjectsActive(), m_before);

    ComPtr<IUnknown> source(static_cast<ICounter*>(new CounterObject));
    ASSERT_EQ(
        source->QueryInterface(uuidof<ICounter>(), reinterpret_cast<void**>(held.GetAddressOf())),
        S_OK);
    EXPECT_EQ(RefCount(held.Get()), 2u);
}

TEST_F(ComPtrTest, AsQueriesTheInterface) {
    ComPtr<ICounter> counter(new CounterObject);
    ComPtr<INamed> named;
    ASSERT_EQ(counter.As(&named), S_OK);
    EXPECT_STREQ(named->Name(), "counter");
    EXPECT_EQ(RefCount(counter.Get()), 2u);

    // A failed query leaves the target empty, releasing what it held.
    ComPtr<IMissing> missing;
    EXPECT_EQ(counter.As(&missing), E_NOINTERFACE);
    EXPECT_FALSE(missing);
    EXPECT_EQ(counter.As(&named), S_OK);  // re-filling releases the old reference first
    EXPECT_EQ(RefCount(counter.Get()), 2u);

    ComPtr<ICounter> empty;
    EXPECT_EQ(empty.As(&named), E_POINTER);
    EXPECT_FALSE(named);
    EXPECT_EQ(counter.As<INamed>(nullptr), E_POINTER);
}

TEST_F(ComPtrTest, ComparesByPointer) {
    ComPtr<ICounter> a(new CounterObject);
    ComPtr<ICounter> b(new CounterObject);
    ComPtr<ICounter> alsoA(a);
    EXPECT_TRUE(a == alsoA);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == a.Get());
    EXPECT_TRUE(a != nullptr);
}

}  // namespace
