#include "outputs/haldor_cam_format_kernel.h"

#include <gtest/gtest.h>

namespace {

const CString kDriver = u"{89786ADD-D780-4686-A834-13FC06151A7A}";

TEST(HaldorCamFormatKernelTest, IsEnabledOnlyWhileFollowingADriverWithASource) {
    CHaldorCamFormatKernel camera;
    EXPECT_FALSE(camera.IsEnabled());
    camera.SetSource(u"scene:1");
    EXPECT_FALSE(camera.IsEnabled());
    ASSERT_EQ(camera.SetDriverId(kDriver), S_OK);
    EXPECT_EQ(camera.DriverId(), kDriver);
    EXPECT_TRUE(camera.IsEnabled());
    camera.SetSource(u"");
    EXPECT_FALSE(camera.IsEnabled());
    camera.SetSource(u"scene:2");
    EXPECT_TRUE(camera.IsEnabled());
    ASSERT_EQ(camera.SetDriverId(u""), S_OK);
    EXPECT_FALSE(camera.IsEnabled());
}

TEST(HaldorCamFormatKernelTest, ADriverIdThatIsNoGuidIsRefusedAndTheDriverKept) {
    CHaldorCamFormatKernel camera;
    ASSERT_EQ(camera.SetDriverId(kDriver), S_OK);
    for (const char16_t* text : {u"not a guid", u"89786ADD-D780-4686-A834-13FC06151A7A", u"{}"}) {
        EXPECT_TRUE(FAILED(camera.SetDriverId(text))) << std::u16string(text).size();
        EXPECT_EQ(camera.DriverId(), kDriver);
    }
}

TEST(HaldorCamFormatKernelTest, ShutdownStopsFollowingTheDriver) {
    CHaldorCamFormatKernel camera;
    camera.SetSource(u"scene:1");
    ASSERT_EQ(camera.SetDriverId(kDriver), S_OK);
    camera.Shutdown();
    EXPECT_EQ(camera.DriverId(), u"");
    EXPECT_FALSE(camera.IsEnabled());
    // Shutting down twice, as the teardown may after an early stop, changes nothing.
    camera.Shutdown();
    EXPECT_FALSE(camera.IsEnabled());
}

}  // namespace
