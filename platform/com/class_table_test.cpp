#include "platform/com/class_table.h"

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/com_test_objects.h"
#include "platform/com/com_testing.h"

namespace {

constexpr CLSID kCounterClass{
    0x3F2B0C01, 0x7A11, 0x4C2E, {0x8D, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
constexpr CLSID kOuterClass{
    0x3F2B0C01, 0x7A11, 0x4C2E, {0x8D, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
constexpr CLSID kUnknownClass{
    0x3F2B0C01, 0x7A11, 0x4C2E, {0x8D, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}};

class ClassTableTest : public ::testing::Test {
protected:
    void SetUp() override { com_testing::ResetComClassTable(); }
    void TearDown() override {
        com_testing::ResetComClassTable();
        EXPECT_EQ(CUnknown::ObjectsActive(), m_before) << "objects leaked";
    }

    // Creates kCounterClass with the given outer object and context, for ICounter unless told.
    HRESULT Create(ComPtr<IUnknown>* out, IUnknown* outer = nullptr,
                   DWORD clsctx = CLSCTX_INPROC_SERVER, REFIID riid = uuidof<ICounter>()) {
        void* raw = kUnclearedOut;
        HRESULT hr = CoCreateInstance(kCounterClass, outer, clsctx, riid, &raw);
        if (FAILED(hr)) {
            EXPECT_EQ(raw, nullptr) << "a failed creation must leave the out pointer null";
            return hr;
        }
        out->Attach(static_cast<IUnknown*>(raw));
        return hr;
    }

    const LONG m_before = CUnknown::ObjectsActive();
};

TEST_F(ClassTableTest, CreatesARegisteredClassAndRecordsTheContext) {
    ASSERT_EQ(RegisterComClass(kCounterClass, CreateInstanceOf<CounterObject>), S_OK);
    ComPtr<ICounter> counter;
    ASSERT_EQ(CoCreateInstance(kCounterClass, nullptr, CLSCTX_ALL, uuidof<ICounter>(),
                               reinterpret_cast<void**>(counter.GetAddressOf())),
              S_OK);
    EXPECT_EQ(counter->Next(), 1);
    EXPECT_EQ(RefCount(counter.Get()), 1u);  // the caller holds the only reference
    EXPECT_EQ(com_testing::LastClassContext(kCounterClass), CLSCTX_ALL);

    ComPtr<IUnknown> second;
    ASSERT_EQ(Create(&second, nullptr, 0x17), S_OK);
    EXPECT_NE(second.Get(), static_cast<IUnknown*>(counter.Get()));
    EXPECT_EQ(com_testing::LastClassContext(kCounterClass), 0x17u);
}

TEST_F(ClassTableTest, CreationFailures) {
    ComPtr<IUnknown> out;
    // Unknown class: its context is recorded all the same.
    EXPECT_EQ(Create(&out, nullptr, CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(com_testing::LastClassContext(kCounterClass), CLSCTX_LOCAL_SERVER);
    EXPECT_EQ(com_testing::LastClassContext(kUnknownClass), std::nullopt);

    // An interface the object lacks.
    ASSERT_EQ(RegisterComClass(kCounterClass, CreateInstanceOf<CounterObject>), S_OK);
    EXPECT_EQ(Create(&out, nullptr, CLSCTX_ALL, uuidof<IMissing>()), E_NOINTERFACE);

    // A failing factory's result is passed on.
    ASSERT_EQ(com_testing::RegisterFailingComClass(kCounterClass, E_OUTOFMEMORY), S_FALSE);
    EXPECT_EQ(Create(&out), E_OUTOFMEMORY);

    // A removed class cannot be created.
    EXPECT_TRUE(com_testing::RemoveComClass(kCounterClass));
    EXPECT_FALSE(com_testing::RemoveComClass(kCounterClass));
    EXPECT_EQ(Create(&out), REGDB_E_CLASSNOTREG);

    EXPECT_EQ(CoCreateInstance(kCounterClass, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr),
              E_POINTER);
    EXPECT_FALSE(out);
}

TEST_F(ClassTableTest, RegistrationReplacesAndRefusesAnEmptyFactory) {
    EXPECT_EQ(RegisterComClass(kCounterClass, nullptr), E_INVALIDARG);
    ASSERT_EQ(com_testing::RegisterFailingComClass(kCounterClass, E_FAIL), S_OK);
    ASSERT_EQ(RegisterComClass(kCounterClass, CreateInstanceOf<CounterObject>), S_FALSE);
    ComPtr<IUnknown> out;
    EXPECT_EQ(Create(&out), S_OK);
}

TEST_F(ClassTableTest, OuterObjectNeedsAClassThatSupportsAggregation) {
    int calls = 0;
    ASSERT_EQ(RegisterComClass(kCounterClass,
                               [&calls](IUnknown* outer, REFIID riid, void** out) {
                                   ++calls;
                                   return CreateInstanceOf<CounterObject>(outer, riid, out);
                               }),
              S_OK);
    ComPtr<IUnknown> outer(static_cast<ICounter*>(new CounterObject));
    ComPtr<IUnknown> out;
    EXPECT_EQ(Create(&out, outer.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(calls, 0);

    ASSERT_EQ(
        RegisterComClass(kCounterClass, CreateInstanceOf<CounterObject>, Aggregation::Supported),
        S_FALSE);
    // An aggregate must be asked for the inner object's own IUnknown.
    EXPECT_EQ(Create(&out, outer.Get(), CLSCTX_INPROC_SERVER, uuidof<ICounter>()),
              CLASS_E_NOAGGREGATION);
}

// The outer object of an aggregate made through the class table: it answers INamed itself and
// ICounter through the inner object it creates.
class AggregatingObject : public ComObject<INamed> {
public:
    explicit AggregatingObject(IUnknown* outer = nullptr) : ComObject(outer) {
        m_createResult =
            CoCreateInstance(kCounterClass, GetOwner(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(m_inner.GetAddressOf()));
    }
    const char* Name() override { return "outer"; }
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (out != nullptr && riid == uuidof<ICounter>() && m_inner) {
            return m_inner->QueryInterface(riid, out);
        }
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }
    HRESULT m_createResult;

private:
    ComPtr<IUnknown> m_inner;
};

TEST_F(ClassTableTest, AggregateThroughTheTable) {
    ASSERT_EQ(
        RegisterComClass(kCounterClass, CreateInstanceOf<CounterObject>, Aggregation::Supported),
        S_OK);
    ASSERT_EQ(RegisterComClass(kOuterClass, CreateInstanceOf<AggregatingObject>), S_OK);

    ComPtr<INamed> named;
    ASSERT_EQ(CoCreateInstance(kOuterClass, nullptr, CLSCTX_ALL, uuidof<INamed>(),
                               reinterpret_cast<void**>(named.GetAddressOf())),
              S_OK);
    EXPECT_EQ(static_cast<AggregatingObject*>(named.Get())->m_createResult, S_OK);
    EXPECT_EQ(CUnknown::ObjectsActive(), m_before + 2);

    ComPtr<ICounter> counter;
    ASSERT_EQ(named.As(&counter), S_OK);
    EXPECT_EQ(counter->Next(), 1);
    // Back from the inner object's interface to the outer's.
    ComPtr<INamed> namedAgain;
    ASSERT_EQ(counter.As(&namedAgain), S_OK);
    EXPECT_EQ(namedAgain, named);
    EXPECT_STREQ(namedAgain->Name(), "outer");
    EXPECT_EQ(RefCount(named.Get()), 3u);  // named, counter and namedAgain all count the outer

    named = nullptr;
    namedAgain = nullptr;
    EXPECT_EQ(CUnknown::ObjectsActive(), m_before + 2);  // the counter keeps the aggregate alive
    counter = nullptr;
    EXPECT_EQ(CUnknown::ObjectsActive(), m_before);
}

TEST_F(ClassTableTest, FactoryMayCreateOtherClasses) {
    ASSERT_EQ(RegisterComClass(kCounterClass, CreateInstanceOf<CounterObject>), S_OK);
    ASSERT_EQ(RegisterComClass(kOuterClass,
                               [](IUnknown*, REFIID riid, void** out) {
                                   return CoCreateInstance(kCounterClass, nullptr,
                                                           CLSCTX_INPROC_SERVER, riid, out);
                               }),
              S_OK);
    ComPtr<ICounter> counter;
    EXPECT_EQ(CoCreateInstance(kOuterClass, nullptr, CLSCTX_ALL, uuidof<ICounter>(),
                               reinterpret_cast<void**>(counter.GetAddressOf())),
              S_OK);
    EXPECT_TRUE(counter);
}

// A class object as a server publishes it: it makes CounterObjects.
class CounterFactory : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        ++created;
        return CreateInstanceOf<CounterObject>(outer, riid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    int created = 0;
};

TEST_F(ClassTableTest, RegisteredClassObjectServesItsContexts) {
    ComPtr<CounterFactory> factory(new CounterFactory);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kCounterClass, static_cast<IClassFactory*>(factory.Get()),
                                    CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(RefCount(static_cast<IClassFactory*>(factory.Get())), 2u);  // the table holds one

    ComPtr<IUnknown> out;
    EXPECT_EQ(Create(&out, nullptr, CLSCTX_ALL), S_OK);
    EXPECT_EQ(Create(&out, nullptr, CLSCTX_LOCAL_SERVER), S_OK);
    EXPECT_EQ(factory->created, 2);
    // A context the registration does not cover does not reach it.
    EXPECT_EQ(Create(&out, nullptr, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(factory->created, 2);

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(RefCount(static_cast<IClassFactory*>(factory.Get())), 1u);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    EXPECT_EQ(Create(&out, nullptr, CLSCTX_ALL), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassTableTest, ClassObjectRegistrationArguments) {
    ComPtr<CounterFactory> factory(new CounterFactory);
    IClassFactory* object = factory.Get();
    DWORD first = 0;
    DWORD second = 0;
    ASSERT_EQ(CoRegisterClassObject(kCounterClass, object, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                    &first),
              S_OK);
    ASSERT_EQ(CoRegisterClassObject(kOuterClass, object, CLSCTX_LOCAL_SERVER, REGCLS_MULTI_SEPARATE,
                                    &second),
              S_OK);
    EXPECT_NE(first, second);

    DWORD cookie = 99;
    EXPECT_EQ(CoRegisterClassObject(kCounterClass, nullptr, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie),
              E_INVALIDARG);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(CoRegisterClassObject(kCounterClass, object, 0, REGCLS_MULTIPLEUSE, &cookie),
              E_INVALIDARG);
    EXPECT_EQ(CoRegisterClassObject(kCounterClass, object, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                    &cookie),
              E_NOTIMPL);
    EXPECT_EQ(CoRegisterClassObject(kCounterClass, object, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                    nullptr),
              E_POINTER);
    EXPECT_EQ(RefCount(object), 3u);  // only the two good registrations hold it

    // Resetting the table releases what it held.
    com_testing::ResetComClassTable();
    EXPECT_EQ(RefCount(object), 1u);
    EXPECT_EQ(CoRevokeClassObject(first), E_INVALIDARG);
}

// A class object that is no factory cannot create anything.
TEST_F(ClassTableTest, ClassObjectWithoutFactoryInterface) {
    ComPtr<ICounter> notAFactory(new CounterObject);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kCounterClass, notAFactory.Get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    ComPtr<IUnknown> out;
    EXPECT_EQ(Create(&out), E_NOINTERFACE);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

}  // namespace
