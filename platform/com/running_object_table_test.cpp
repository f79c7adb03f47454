#include "platform/com/running_object_table.h"

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/com_test_objects.h"

namespace {

ComPtr<IUnknown> Found(std::u16string_view displayName, HRESULT expected) {
    ComPtr<IUnknown> object;
    EXPECT_EQ(GetRunningObject(displayName, object.GetAddressOf()), expected);
    return object;
}

TEST(RunningObjectTable, FindsAnObjectByItsMonikersDisplayNameUntilRevoked) {
    ComPtr<CounterObject> first(new CounterObject);
    ComPtr<CounterObject> second(new CounterObject);
    DWORD firstCookie = 0;
    DWORD secondCookie = 0;
    ASSERT_EQ(
        RegisterRunningObject(u"Graph {1}", static_cast<ICounter*>(first.Get()), &firstCookie),
        S_OK);
    EXPECT_EQ(Found(u"!Graph {1}", S_OK).Get(), static_cast<ICounter*>(first.Get()));
    // The item name alone is not the moniker's display name.
    EXPECT_FALSE(Found(u"Graph {1}", MK_E_UNAVAILABLE));

    // A second registration of the name is the one found while it lasts.
    ASSERT_EQ(
        RegisterRunningObject(u"Graph {1}", static_cast<ICounter*>(second.Get()), &secondCookie),
        S_OK);
    EXPECT_NE(secondCookie, firstCookie);
    EXPECT_EQ(Found(u"!Graph {1}", S_OK).Get(), static_cast<ICounter*>(second.Get()));
    EXPECT_EQ(RevokeRunningObject(secondCookie), S_OK);
    EXPECT_EQ(Found(u"!Graph {1}", S_OK).Get(), static_cast<ICounter*>(first.Get()));
    EXPECT_EQ(RevokeRunningObject(firstCookie), S_OK);
    EXPECT_FALSE(Found(u"!Graph {1}", MK_E_UNAVAILABLE));
    EXPECT_EQ(RevokeRunningObject(firstCookie), E_INVALIDARG);
}

TEST(RunningObjectTable, RefusesMissingArguments) {
    ComPtr<CounterObject> object(new CounterObject);
    DWORD cookie = 7;
    EXPECT_EQ(RegisterRunningObject(u"x", nullptr, &cookie), E_INVALIDARG);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(RegisterRunningObject(u"", static_cast<ICounter*>(object.Get()), &cookie),
              E_INVALIDARG);
    EXPECT_EQ(RegisterRunningObject(u"x", static_cast<ICounter*>(object.Get()), nullptr),
              E_POINTER);
    EXPECT_EQ(GetRunningObject(u"!x", nullptr), E_POINTER);
}

}  // namespace
