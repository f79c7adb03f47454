#include "platform/automation/passed_descriptor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/com/com_ptr.h"

namespace {

using haldor::kernel::UniqueFd;

TEST(PassedDescriptorTest, TheObjectOwnsItsDescriptorUntilItIsTaken) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    UniqueFd readEnd(ends[0]);
    ComPtr<IPassedDescriptor> passed;
    ASSERT_EQ(MakePassedDescriptor(UniqueFd(ends[1]), passed.GetAddressOf()), S_OK);
    EXPECT_EQ(passed->Descriptor(), ends[1]);
    UniqueFd taken = passed->Take();
    EXPECT_EQ(taken.get(), ends[1]);
    EXPECT_EQ(passed->Descriptor(), -1);
    EXPECT_FALSE(passed->Take().valid());

    IPassedDescriptor* none = reinterpret_cast<IPassedDescriptor*>(0x1);
    EXPECT_EQ(MakePassedDescriptor(UniqueFd(), &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(MakePassedDescriptor(UniqueFd(dup(readEnd.get())), nullptr), E_POINTER);
}

}  // namespace
