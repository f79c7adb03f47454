#include <gtest/gtest.h>

#include "control/properties/property_test_support.h"

namespace {

using VirtualMicrophoneKeyTest = PropertyTest;

// Before the dialog has its window the id is only kept: the start-up builds the graph with it.
// (The rebuild once the window exists is tested with the audio graphs.)
TEST_F(VirtualMicrophoneKeyTest, KeepsTheDriverIdAndBuildsNothingBeforeTheWindow) {
    constexpr const WCHAR* kDriver = u"{6B29FC40-CA47-1067-B31D-00DD010662DA}";
    EXPECT_EQ(Read(u"vmickernel").value, u"");
    ExpectWrittenAndReadAtFullTrust({{u"vmickernel", kDriver, kDriver}});
    EXPECT_EQ(dialog.m_settings.m_virtualMicKernel, kDriver);
    EXPECT_FALSE(dialog.m_customAudioRenderGraph);
    // Not checked before a graph needs it.
    EXPECT_EQ(Write(u"vmickernel", u"no guid"), S_OK);
    EXPECT_EQ(Read(u"vmickernel").value, u"no guid");
}

}  // namespace
