#include "devices/live_graph_configuration.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/text/convert.h"

namespace {

using Values = std::map<std::u16string, std::u16string>;

Values ValuesOf(const ConfigurationPatches& patches) {
    Values values;
    for (const auto& [path, value] : patches) {
        values[path.str()] = value.str();
    }
    return values;
}

TEST(CameraRecordPatchesTest, TakeWhatTheRecordChose) {
    CVideoPlaceGlobalCam chosen;
    chosen.width = 1280;
    chosen.height = 720;
    chosen.frametime = 333333;
    chosen.videosubtype =
        GUID{0x32595559, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    chosen.videointerlaceflags = 5;
    chosen.vpersist = u"v-state";
    chosen.apersist = u"a-state";
    CVideoPlaceGlobalCam halfSized;
    halfSized.width = 640;  // no height: neither side is written
    halfSized.frametime = -1;

    struct Case {
        const char* name;
        CVideoPlaceGlobalCam camera;
        Values expected;
    };
    const Case cases[] = {
        {"a fresh record",
         CVideoPlaceGlobalCam(),
         {{u"source\\videointerlaceflags", u"0"}, {u"videostream\\params\\cantcue", u"1"}}},
        {"one side only",
         halfSized,
         {{u"source\\videointerlaceflags", u"0"}, {u"videostream\\params\\cantcue", u"1"}}},
        {"everything chosen",
         chosen,
         {{u"source\\videocx", u"1280"},
          {u"source\\videocy", u"720"},
          {u"videostream\\params\\frametime", u"333333"},
          {u"source\\videosubtype", u"{32595559-0000-0010-8000-00AA00389B71}"},
          {u"source\\videointerlaceflags", u"5"},
          {u"source\\videocfg", u"v-state"},
          {u"source\\audiocfg", u"a-state"},
          {u"videostream\\params\\cantcue", u"1"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValuesOf(CameraRecordPatches(c.camera)), c.expected) << c.name;
    }
}

TEST(PatchConfigurationTest, SetsThePathsInTheDocument) {
    CString patched;
    ASSERT_EQ(PatchConfiguration(CString(u"<configure><source type=\"live\"/></configure>"),
                                 ChannelReaderPatches(CString(u"dump7")), patched),
              S_OK);
    EXPECT_NE(patched.Find(u"type=\"file\""), -1) << Utf16ToUtf8(patched.str());
    EXPECT_NE(patched.Find(u"videofile=\"jxffio:dump7*0\""), -1);
    EXPECT_NE(patched.Find(u"audiofile=\"jxffio:dump7*0\""), -1);
    EXPECT_NE(patched.Find(u"extreader=\"1\""), -1);

    ASSERT_EQ(PatchConfiguration(patched, NativeH264Patches(), patched), S_OK);
    EXPECT_NE(patched.Find(u"<videostream native=\"1\""), -1) << Utf16ToUtf8(patched.str());
    EXPECT_NE(patched.Find(u"trydirect=\"1\" trydecoder=\"1\" extcopy=\"1\""), -1);

    CString untouched(u"kept");
    EXPECT_TRUE(FAILED(PatchConfiguration(CString(u"<configure"), NativeH264Patches(), untouched)));
    EXPECT_EQ(untouched, u"kept");
}

}  // namespace
