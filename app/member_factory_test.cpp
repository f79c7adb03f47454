#include "app/member_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "app/member_factory_testing.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace {

int g_alive = 0;

// A counted member whose construction reports `result`.
class Member : public ComObject<IUnknown> {
public:
    Member(int tag, HRESULT report, HRESULT* result) : m_tag(tag) {
        ++g_alive;
        *result = report;
    }
    ~Member() override { --g_alive; }
    int m_tag;
};

// Members whose allocation fails while `g_refuseAllocation` is set.
bool g_refuseAllocation = false;
template <class Base>
struct Refusing : Base {
    using Base::Base;
    static void* operator new(std::size_t size) {
        if (g_refuseAllocation) {
            throw std::bad_alloc();
        }
        return ::operator new(size);
    }
    static void operator delete(void* memory) { ::operator delete(memory); }
};

// A member that runs out of memory half-way through its constructor.
class FailsInside : public ComObject<IUnknown> {
public:
    FailsInside() : m_first(std::make_unique<int>(1)) { throw std::bad_alloc(); }
    std::unique_ptr<int> m_first;
};

// A member the owner holds alone.
struct Plain {
    explicit Plain(int tag = 0) : m_tag(tag) {}
    int m_tag;
};
using Unallocatable = Refusing<ComObject<IUnknown>>;

class MemberFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_alive = 0;
        g_refuseAllocation = false;
    }
    void TearDown() override {
        haldor::app_testing::ClearConstructionFailures();
        g_refuseAllocation = false;
        EXPECT_EQ(g_alive, 0);
    }
};

TEST_F(MemberFactoryTest, TheNewObjectTakesTheSlotWithOneReferenceAndTheOldOneIsReleased) {
    IUnknown* slot = nullptr;
    ASSERT_EQ(CreateMemberObject<Member>(&slot, 1, S_OK), S_OK);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(CreateMemberObject<Member>(&slot, 2, S_OK), S_OK);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(static_cast<Member*>(slot)->m_tag, 2);
    EXPECT_EQ(slot->Release(), 0u);
}

TEST_F(MemberFactoryTest, AConstructorsResultDecidesTheAnswerAndAFailedObjectIsStillStored) {
    struct Case {
        HRESULT reported;
        HRESULT answered;
    };
    for (const Case& c : {Case{S_OK, S_OK}, Case{S_FALSE, S_OK}, Case{E_FAIL, E_FAIL},
                          Case{E_INVALIDARG, E_INVALIDARG}}) {
        ComPtr<Member> slot;
        EXPECT_EQ(CreateMemberObject<Member>(slot.GetAddressOf(), 1, c.reported), c.answered);
        EXPECT_NE(slot.Get(), nullptr);
    }
}

TEST_F(MemberFactoryTest, RunningOutOfMemoryAnswersOutOfMemoryAndEmptiesTheSlot) {
    HRESULT constructed = S_OK;
    ComPtr<IUnknown> slot(new Member(1, S_OK, &constructed));
    ASSERT_EQ(g_alive, 1);
    g_refuseAllocation = true;
    EXPECT_EQ(CreateMemberObject<Unallocatable>(slot.GetAddressOf()), E_OUTOFMEMORY);
    EXPECT_EQ(slot.Get(), nullptr);
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(CreateMemberObject<FailsInside>(slot.GetAddressOf()), E_OUTOFMEMORY);
    EXPECT_EQ(slot.Get(), nullptr);
}

TEST_F(MemberFactoryTest, AnOwnedMemberIsReplacedOrEmptied) {
    auto slot = std::make_unique<Plain>(1);
    ASSERT_EQ(CreateMemberObject(slot, 2), S_OK);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->m_tag, 2);
    auto failing = std::make_unique<Refusing<Plain>>(3);
    g_refuseAllocation = true;
    EXPECT_EQ(CreateMemberObject(failing), E_OUTOFMEMORY);
    EXPECT_EQ(failing, nullptr);
}

}  // namespace

// A test makes one construction of one class fail, after the ones it lets through; other classes
// and later constructions are not touched.
TEST_F(MemberFactoryTest, AScriptedFailureHitsTheChosenConstructionOnly) {
    haldor::app_testing::FailConstruction(typeid(Member), E_ACCESSDENIED, 1);
    haldor::app_testing::FailConstruction(typeid(Plain), E_OUTOFMEMORY);
    ComPtr<Member> first;
    ComPtr<Member> second;
    ComPtr<Member> third;
    EXPECT_EQ(CreateMemberObject<Member>(first.GetAddressOf(), 1, S_OK), S_OK);
    EXPECT_EQ(CreateMemberObject<Member>(second.GetAddressOf(), 2, S_OK), E_ACCESSDENIED);
    EXPECT_NE(second.Get(), nullptr) << "a failing constructor still hands its object over";
    EXPECT_EQ(CreateMemberObject<Member>(third.GetAddressOf(), 3, S_OK), S_OK);

    std::unique_ptr<Plain> plain;
    EXPECT_EQ(CreateMemberObject(plain, 4), E_OUTOFMEMORY);
    EXPECT_EQ(plain, nullptr);
    EXPECT_EQ(CreateMemberObject(plain, 5), S_OK);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_tag, 5);
}
