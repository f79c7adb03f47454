#include "control/properties/device_list_keys.h"

#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "control/properties/property_dispatcher.h"
#include "platform/com/com_testing.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/dshow_classes.h"

namespace {

using haldor::devices::testing::CatalogueBuilder;

class DeviceListKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDirectShowClasses();
        RegisterCoreAudioClasses();
        haldor::devices::EndpointEntry speakers;
        speakers.id = u"{0.0.0.00000000}.{speakers}";
        CatalogueBuilder().Camera(u"@device:pnp:webcam", u"Webcam").Endpoint(speakers).Install();
    }
    void TearDown() override {
        haldor::devices::testing::ResetDeviceCatalogue();
        com_testing::ResetComClassTable();
    }

    HRESULT Read(const char16_t* key, CString& value, UINT level) {
        return DispatchPropertyThrough(m_dialog, DialogPropertyIndex(), key, value, true, level);
    }

    CHaldorDlg m_dialog;
};

TEST_F(DeviceListKeysTest, ListsAreReadAtEveryLevelInAnyLetterCaseAndNeverWritten) {
    for (UINT level : {0u, kTrustBrowser, kTrustFull}) {
        CString value;
        ASSERT_EQ(Read(u"DShowEnum:VSRC", value, level), S_OK) << level;
        EXPECT_EQ(value, u"<list><dev disp=\"@device:pnp:webcam\" name=\"Webcam\"/></list>");
        ASSERT_EQ(Read(u"wasapienum", value, level), S_OK) << level;
        EXPECT_TRUE(
            value.str().starts_with(u"<list><dev name=\"\" adapter=\"\" adapterdev=\"\" "
                                    u"id=\"{0.0.0.00000000}.{speakers}\""))
            << CStringA(value).GetString();
        // The endpoint key is a prefix: what follows it is not read.
        CString suffixed;
        ASSERT_EQ(Read(u"wasapienum:all", suffixed, level), S_OK) << level;
        EXPECT_EQ(suffixed, value);
    }
    CString value;
    EXPECT_EQ(Read(u"dshowenum:webcams", value, 0), CO_E_CLASSSTRING);
    for (const char16_t* key : {u"dshowenum:vsrc", u"wasapienum"}) {
        CString written = u"<list/>";
        EXPECT_EQ(DispatchPropertyThrough(m_dialog, DialogPropertyIndex(), key, written, false,
                                          kTrustFull),
                  E_NOTIMPL);
    }
    EXPECT_FALSE(IsDeviceListKey(u"dshowenum"));
    EXPECT_FALSE(IsDeviceListKey(u"xwasapienum"));
}

}  // namespace
