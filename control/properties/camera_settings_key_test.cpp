#include "control/properties/camera_settings_key.h"

#include <gtest/gtest.h>

#include <string>

#include "control/properties/property_test_support.h"
#include "records/object_id.h"

namespace {

constexpr const WCHAR* kDevice = u"@device:pnp:\\\\?\\usb#vid_046d#Cam";

class CameraSettingsKeyTest : public PropertyTest {
protected:
    static CString Key(const WCHAR* device = kDevice) { return CString(u"prescam:") + device; }
    // The sharing id the presentation keeps the device's settings under.
    static CString StoredId() { return MakeObjectId(u"moniker", kDevice); }
    std::map<CString, CVideoPlaceGlobalCam>& Cameras() {
        return dialog.presentation.global.cameras;
    }
};

TEST_F(CameraSettingsKeyTest, ADeviceWithoutSettingsCannotBeReadUntilWritten) {
    EXPECT_EQ(Read(Key()).result, E_INVALIDARG);
    ASSERT_EQ(Write(Key(),
                    u"<camera width=\"1280\" height=\"720\" frametime=\"333333\" "
                    u"xbarroute1=\"1,2\"/>"),
              S_OK);
    // The record is kept under the device's sharing id (lower case), whatever case the key had.
    ASSERT_EQ(Cameras().size(), 1u);
    ASSERT_TRUE(Cameras().contains(StoredId()));
    EXPECT_EQ(Read(Key()).value,
              u"<camera id=\"" + std::u16string(StoredId().GetString()) +
                  u"\" width=\"1280\" height=\"720\" frametime=\"333333\" "
                  u"videosubtype=\"{00000000-0000-0000-0000-000000000000}\" "
                  u"videointerlaceflags=\"0\" xbarroute1=\"\" xbarroute2=\"\" vpersist=\"\" "
                  u"camctrl=\"\" vprocamp=\"\" apersist=\"\"/>")
        << "routes are not written through the key";
}

TEST_F(CameraSettingsKeyTest, AWriteTakesTheFormatAndKeepsRoutesAndControls) {
    CVideoPlaceGlobalCam& stored = Cameras()[StoredId()];
    stored.id = StoredId();
    stored.width = 640;
    stored.xbarroute1 = u"0,1";
    stored.xbarroute2 = u"2,3";
    stored.camctrl = u"zoom=4";
    stored.vprocamp = u"gain=2";
    ASSERT_EQ(Write(Key(),
                    u"<camera id=\"other\" width=\"1920\" height=\"1080\" "
                    u"frametime=\"166666\" "
                    u"videosubtype=\"{32595559-0000-0010-8000-00AA00389B71}\" "
                    u"videointerlaceflags=\"3\" xbarroute1=\"9,9\" camctrl=\"zoom=1\"/>"),
              S_OK);
    const CVideoPlaceGlobalCam& after = Cameras().at(StoredId());
    EXPECT_EQ(after.id, StoredId());
    EXPECT_EQ(after.width, 1920);
    EXPECT_EQ(after.height, 1080);
    EXPECT_EQ(after.frametime, 166666);
    EXPECT_EQ(after.videointerlaceflags, 3u);
    EXPECT_EQ(after.videosubtype.Data1, 0x32595559u);
    EXPECT_EQ(after.xbarroute1, u"0,1");
    EXPECT_EQ(after.xbarroute2, u"2,3");
    EXPECT_EQ(after.camctrl, u"zoom=4");
    EXPECT_EQ(after.vprocamp, u"gain=2");
}

// A value that is no XML changes nothing: it makes no record for a device that had none.
TEST_F(CameraSettingsKeyTest, AValueThatDoesNotParseLeavesNoRecord) {
    EXPECT_EQ(Write(Key(), u"<camera width=\"1280\""), S_OK);
    EXPECT_TRUE(Cameras().empty());
    EXPECT_EQ(Read(Key()).result, E_INVALIDARG);

    ASSERT_EQ(Write(Key(), u"<camera width=\"800\"/>"), S_OK);
    EXPECT_EQ(Write(Key(), u"not xml"), S_OK);
    EXPECT_EQ(Cameras().at(StoredId()).width, 800);
    // A document without a camera element is a camera of default format.
    EXPECT_EQ(Write(Key(), u"<other/>"), S_OK);
    EXPECT_EQ(Cameras().at(StoredId()).width, 0);
}

TEST_F(CameraSettingsKeyTest, AnEmptyDeviceOrLowTrustIsRefused) {
    EXPECT_EQ(Read(u"prescam:").result, E_INVALIDARG);
    EXPECT_EQ(Write(u"prescam:", u"<camera/>"), E_INVALIDARG);
    EXPECT_EQ(Read(Key(), kTrustFull - 1).result, E_ACCESSDENIED);
    EXPECT_EQ(Write(Key(), u"<camera/>", kTrustFull - 1), E_ACCESSDENIED);
    EXPECT_TRUE(Cameras().empty());
}

TEST_F(CameraSettingsKeyTest, ALargeCameraDocumentIsReadOnce) {
    std::u16string value = u"<camera width=\"320\" vpersist=\"";
    value.append(1 << 20, u'v');
    value += u"\">";
    for (int i = 0; i < 10000; ++i) {
        value += u"<x/>";
    }
    value += u"</camera>";
    ASSERT_EQ(Write(Key(), value.c_str()), S_OK);
    EXPECT_EQ(Cameras().at(StoredId()).width, 320);
    EXPECT_EQ(Cameras().at(StoredId()).vpersist, u"") << "only the format is taken";
}

}  // namespace
