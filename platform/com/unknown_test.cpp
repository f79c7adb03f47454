#include "platform/com/unknown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_test_objects.h"

namespace {

TEST(CUnknownTest, CountStartsAtZeroAndLastReleaseDeletes) {
    const LONG before = CUnknown::ObjectsActive();
    auto* object = new CounterObject;
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 1);

    EXPECT_EQ(object->AddRef(), 1u);  // the creator's reference is the first
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 1);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

TEST(CUnknownTest, QueryInterfaceAnswersListedInterfacesWithAReference) {
    auto* object = new CounterObject;
    ICounter* counter = object;
    counter->AddRef();

    INamed* named = nullptr;
    ASSERT_EQ(counter->QueryInterface(uuidof<INamed>(), reinterpret_cast<void**>(&named)), S_OK);
    EXPECT_EQ(named, static_cast<INamed*>(object));
    EXPECT_STREQ(named->Name(), "counter");
    EXPECT_EQ(RefCount(counter), 2u);

    ICounter* again = nullptr;
    ASSERT_EQ(named->QueryInterface(uuidof<ICounter>(), reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, counter);
    EXPECT_EQ(again->Next(), 1);
    EXPECT_EQ(RefCount(counter), 3u);

    again->Release();
    named->Release();
    counter->Release();
}

TEST(CUnknownTest, IUnknownIsTheSamePointerFromEveryInterface) {
    auto* object = new CounterObject;
    object->AddRef();
    IUnknown* fromCounter = nullptr;
    IUnknown* fromNamed = nullptr;
    ASSERT_EQ(static_cast<ICounter*>(object)->QueryInterface(
                  IID_IUnknown, reinterpret_cast<void**>(&fromCounter)),
              S_OK);
    ASSERT_EQ(static_cast<INamed*>(object)->QueryInterface(IID_IUnknown,
                                                           reinterpret_cast<void**>(&fromNamed)),
              S_OK);
    EXPECT_EQ(fromCounter, fromNamed);
    EXPECT_EQ(fromCounter, object->GetOwner());
    EXPECT_EQ(RefCount(fromCounter), 3u);
    fromCounter->Release();
    fromNamed->Release();
    object->Release();
}

TEST(CUnknownTest, QueryInterfaceFailures) {
    const LONG before = CUnknown::ObjectsActive();
    {
        auto* object = new CounterObject;
        ICounter* counter = object;
        counter->AddRef();

        EXPECT_EQ(counter->QueryInterface(uuidof<INamed>(), nullptr), E_POINTER);
        EXPECT_EQ(counter->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
        EXPECT_EQ(object->NonDelegatingQueryInterface(uuidof<ICounter>(), nullptr), E_POINTER);

        void* out = kUnclearedOut;
        EXPECT_EQ(counter->QueryInterface(uuidof<IMissing>(), &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(RefCount(counter), 1u);

        counter->Release();
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

TEST(CUnknownTest, PlainCountedObjectAnswersOnlyIUnknown) {
    auto* object = new ComObject<IUnknown>;
    object->AddRef();
    void* out = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, object->GetOwner());
    static_cast<IUnknown*>(out)->Release();
    out = kUnclearedOut;
    EXPECT_EQ(object->QueryInterface(uuidof<ICounter>(), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(CUnknownDeathTest, ReleaseBelowZeroAsserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* object = new CounterObject;
    // Nobody took a reference yet: this release is the caller's fault.
    EXPECT_DEBUG_DEATH(object->NonDelegatingRelease(), "released more often");
    // In either build the object is still alive and counted from 0.
    EXPECT_EQ(object->NonDelegatingAddRef(), 1u);
    EXPECT_EQ(object->NonDelegatingRelease(), 0u);
}

TEST(CUnknownTest, CountingIsSafeAcrossThreads) {
    const LONG before = CUnknown::ObjectsActive();
    ICounter* object = new CounterObject;
    object->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([object] {
            for (int i = 0; i < 10000; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(RefCount(object), 1u);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

// An object standing in for the outer object of an aggregate: it only counts references.
class OuterStub : public ComObject<INamed> {
public:
    const char* Name() override { return "outer"; }
};

TEST(CUnknownTest, AggregatedObjectForwardsToItsOuterObject) {
    const LONG before = CUnknown::ObjectsActive();
    auto* outer = new OuterStub;
    outer->AddRef();
    auto* inner = new CounterObject(outer->GetOwner());
    EXPECT_EQ(inner->GetOwner(), outer->GetOwner());

    // The outer object holds the inner one by the inner's own IUnknown.
    IUnknown* innerUnknown = nullptr;
    ASSERT_EQ(
        inner->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&innerUnknown)),
        S_OK);
    EXPECT_NE(innerUnknown, outer->GetOwner());

    ICounter* counter = nullptr;
    ASSERT_EQ(innerUnknown->QueryInterface(uuidof<ICounter>(), reinterpret_cast<void**>(&counter)),
              S_OK);
    // The interface's reference went to the outer object.
    EXPECT_EQ(RefCount(outer->GetOwner()), 2u);
    EXPECT_EQ(RefCount(innerUnknown), 1u);

    // Identity and other interfaces are the outer object's.
    IUnknown* identity = nullptr;
    ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, outer->GetOwner());
    identity->Release();
    INamed* named = nullptr;
    ASSERT_EQ(counter->QueryInterface(uuidof<INamed>(), reinterpret_cast<void**>(&named)), S_OK);
    EXPECT_STREQ(named->Name(), "outer");
    named->Release();

    counter->Release();
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 2);
    innerUnknown->Release();  // the inner object's last reference
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 1);
    outer->Release();
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

// An object whose last release goes a way of its own, as the item's does: every other release
// counts down at once.
class LastReleaseCounter : public ComObject<IUnknown> {
public:
    explicit LastReleaseCounter(std::atomic<int>& lastReleases) : m_lastReleases(lastReleases) {}

    ULONG NonDelegatingRelease() override {
        if (ULONG remaining = 0; ReleaseUnlessLast(remaining)) {
            return remaining;
        }
        m_lastReleases.fetch_add(1);
        return ComObject::NonDelegatingRelease();
    }

private:
    std::atomic<int>& m_lastReleases;
};

TEST(CUnknownTest, OnlyTheLastReleaseIsLeftToTheSlowWay) {
    const LONG before = CUnknown::ObjectsActive();
    std::atomic<int> lastReleases{0};
    IUnknown* object = new LastReleaseCounter(lastReleases);
    EXPECT_EQ(object->AddRef(), 1u);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->AddRef(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(lastReleases.load(), 0);
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 1);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(lastReleases.load(), 1);
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

// Threads let go of their references while others take and give back more: exactly one release
// is the last, and it deletes the object.
TEST(CUnknownTest, ReleasesRacingForTheLastReferenceLeaveItToExactlyOne) {
    for (int round = 0; round < 20; ++round) {
        const LONG before = CUnknown::ObjectsActive();
        std::atomic<int> lastReleases{0};
        IUnknown* object = new LastReleaseCounter(lastReleases);
        constexpr int kThreads = 4;
        constexpr int kHeldEach = 500;
        for (int i = 0; i < kThreads * kHeldEach; ++i) {
            object->AddRef();
        }
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([object, &go] {
                while (!go.load()) {
                }
                for (int i = 0; i < kHeldEach; ++i) {
                    object->AddRef();
                    object->Release();
                    object->Release();  // one of the thread's own
                }
            });
        }
        go.store(true);
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(lastReleases.load(), 1) << "round " << round;
        EXPECT_EQ(CUnknown::ObjectsActive(), before) << "round " << round;
    }
}

}  // namespace
