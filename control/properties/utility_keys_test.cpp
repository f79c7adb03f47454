#include "control/properties/utility_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "app/error_log.h"
#include "control/properties/property_test_support.h"
#include "devices/capture_device_queries.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_test_support.h"
#include "platform/text/convert.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_test_support.h"

namespace {

using haldor::files::testing::ScratchFolder;

using UtilityKeysTest = PropertyTest;

TEST_F(UtilityKeysTest, TheClipboardIsReadAndOtherAppKeysAreNotTaken) {
    ASSERT_EQ(dialog.CopyTextToClipboard(u"copied text", CF_UNICODETEXT), S_OK);
    const PropertyRead read = Read(u"app:clipboard", 0);
    EXPECT_EQ(read.result, S_OK);
    EXPECT_EQ(read.value, u"copied text");
    EXPECT_EQ(Write(u"app:clipboard", u"x"), E_NOTIMPL);
    EXPECT_EQ(Read(u"app:other").result, E_NOTIMPL);
}

// The log output opens only a regular file, for appending: a folder, a pipe or a device is no
// place to write the log to.
class LogOutputKeyTest : public UtilityKeysTest {
protected:
    void TearDown() override { SetLogOutputFile(CString()); }

    ScratchFolder folder;
    haldor::environment::testing::ScopedVariable home{"HALDOR_HOME", folder.path().string()};
};

TEST_F(LogOutputKeyTest, ALogFileIsAppendedToAndNamedBack) {
    const std::u16string path = ScratchFolder::ModelPath(folder / "studio.log");
    ScratchFolder::Write(folder / "studio.log", "earlier\n");
    ASSERT_EQ(Write(u"global:logoutput", path.c_str()), S_OK);
    EXPECT_EQ(Read(u"global:logoutput").value, path);
    ASSERT_EQ(Write(u"global:logoutput", u""), S_OK);
    EXPECT_EQ(Read(u"global:logoutput").value, u"");
    EXPECT_EQ(ScratchFolder::Read(folder / "studio.log"), "earlier\n") << "nothing cut";
    EXPECT_EQ(Read(u"global:logoutput", kTrustFull - 1).result, E_ACCESSDENIED);
    EXPECT_EQ(Write(u"global:logoutput", path.c_str(), kTrustFull - 1), E_ACCESSDENIED);
    EXPECT_EQ(Read(u"global:other").result, E_NOTIMPL);
}

TEST_F(LogOutputKeyTest, WhatIsNoRegularFileIsRefused) {
    // A folder and a device; the file seam's own tests cover pipes and links.
    for (const std::u16string& path :
         {ScratchFolder::ModelPath(folder.path()), std::u16string(u"/dev/null")}) {
        SCOPED_TRACE(Utf16ToUtf8(path));
        EXPECT_TRUE(FAILED(Write(u"global:logoutput", path.c_str())));
        EXPECT_EQ(Read(u"global:logoutput").value, u"") << "no log file is open";
    }
}

class DeviceQuestionKeysTest : public UtilityKeysTest {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterCompanionClasses(), S_OK);
        haldor::devices::DeviceEntry camera;
        camera.displayName = u"@device:pnp:webcam";
        camera.consumers = {u"pid:42,active:0", u"pid:77,active:1"};
        camera.usbSpeed = 3;
        camera.usbSpeedText = u"SuperSpeed";
        haldor::devices::testing::CatalogueBuilder().Device(camera).Install();
    }
    void TearDown() override {
        companions_testing::ResetCompanions();
        haldor::devices::testing::ResetDeviceCatalogue();
        com_testing::ResetComClassTable();
    }
};

TEST_F(DeviceQuestionKeysTest, TheCameraConsumersAnswerForTheDeviceAtEveryLevel) {
    const PropertyRead process = Read(u"utils:detectcamactiveprocess:@device:pnp:webcam", 0);
    EXPECT_EQ(process.result, S_OK);
    EXPECT_EQ(process.value, u"pid:77");
    const PropertyRead speed = Read(u"UTILS:DetectUsbSpeed:@DEVICE:PNP:WEBCAM", 0);
    EXPECT_EQ(speed.result, S_OK);
    EXPECT_EQ(speed.value, u"3,SuperSpeed");
    EXPECT_EQ(Read(u"utils:detectusbspeed:@device:pnp:none").result,
              HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(Write(u"utils:detectusbspeed:@device:pnp:webcam", u"1"), E_NOTIMPL);

    companions_testing::SetCameraConsumersCreatable(false);
    EXPECT_EQ(Read(u"utils:detectcamactiveprocess:@device:pnp:webcam").result, REGDB_E_CLASSNOTREG);
}

TEST_F(DeviceQuestionKeysTest, TheAudioDetectionsAnswerThroughTheirOwnRule) {
    // The webcam's sound is no interface of its own USB device, and the companion knows none;
    // nor is it a video capture device the system lists.
    EXPECT_EQ(Read(u"utils:detectassocaud:@device:pnp:webcam", 0).result,
              HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(Read(u"utils:detectbuiltinaud:@device:pnp:webcam", 0).result, E_FAIL);
    EXPECT_EQ(Read(u"utils:other").result, E_NOTIMPL);
    const struct {
        HRESULT detected;
        HRESULT answered;
        const char16_t* value;
    } cases[] = {
        {S_OK, S_OK, u"1"},
        {S_FALSE, S_OK, u"0"},
        {E_FAIL, E_FAIL, u"untouched"},
    };
    for (const auto& c : cases) {
        CString value = u"untouched";
        EXPECT_EQ(BuiltinAudioAnswer(c.detected, value), c.answered);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
