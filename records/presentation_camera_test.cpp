#include "records/presentation_camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace presentation_camera_test {
namespace {

CString WriteGlobal(CVideoPlaceGlobal& global) {
    CXMLSerializeNode root(false, 0);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode element = root.GetChild(u"global", NODE_ELEMENT, true);
    EXPECT_TRUE(element.ExchangeObject(global));
    return root.GetDocumentXml();
}

CVideoPlaceGlobalCam Camera(const CString& id, INT width) {
    CVideoPlaceGlobalCam camera;
    camera.id = id;
    camera.width = width;
    return camera;
}

// "key:width" per map entry, in map order; the key must equal the record's id.
std::string Describe(const CVideoPlaceGlobal& global) {
    std::string text;
    for (const auto& [key, camera] : global.cameras) {
        EXPECT_EQ(key, camera.id);
        text += Narrow(key) + ":" + std::to_string(camera.width) + ";";
    }
    return text;
}

TEST(PresentationCameraTest, ANewRecordWritesEveryAttributeInOrderButNotTheRunTimeValues) {
    CVideoPlaceGlobal global;
    global.cameras[u"cam"] = Camera(u"cam", 0);
    EXPECT_EQ(WriteGlobal(global),
              u"<global><camera id=\"cam\" width=\"0\" height=\"0\" frametime=\"0\" "
              u"videosubtype=\"{00000000-0000-0000-0000-000000000000}\" videointerlaceflags=\"0\" "
              u"xbarroute1=\"\" xbarroute2=\"\" vpersist=\"\" camctrl=\"\" vprocamp=\"\" "
              u"apersist=\"\"/></global>");
}

TEST(PresentationCameraTest, CamerasAreWrittenInAscendingOrdinalOrderOfTheirIds) {
    CVideoPlaceGlobal global;
    for (const char16_t* id : {u"b", u"a", u"B"}) {
        global.cameras[id] = Camera(id, 1);
    }
    const CString xml = WriteGlobal(global);
    const int upperB = xml.Find(u"id=\"B\"");
    const int a = xml.Find(u"id=\"a\"");
    const int b = xml.Find(u"id=\"b\"");
    EXPECT_TRUE(upperB >= 0 && upperB < a && a < b) << Narrow(xml);
    EXPECT_EQ(global.camera_list.size(), 3u) << "the staging copies stay after the exchange";
}

TEST(PresentationCameraTest, ReadingReplacesTheMapAndALaterDuplicateIdWins) {
    struct Case {
        const char16_t* xml;
        const char* cameras;
    };
    const std::vector<Case> cases{
        {u"<global/>", ""},
        {u"<global><camera id=\"x\" width=\"1\"/><camera id=\"x\" width=\"2\"/></global>", "x:2;"},
        {u"<global><camera width=\"5\"/></global>", ":5;"},
        {u"<global><camera id=\"b\" width=\"1\"/><other id=\"c\"/><camera id=\"a\" "
         u"width=\"abc\"/></global>",
         "a:0;b:1;"},
    };
    for (const Case& c : cases) {
        CVideoPlaceGlobal global;
        global.cameras[u"old"] = Camera(u"old", 9);
        CXMLSerializeNode element = ReadRoot(c.xml, u"global");
        EXPECT_TRUE(element.ExchangeObject(global)) << Narrow(c.xml);
        EXPECT_EQ(Describe(global), c.cameras) << Narrow(c.xml);
    }
}

TEST(PresentationCameraTest, EveryPersistedFieldReadsBackAsWritten) {
    CVideoPlaceGlobalCam camera;
    camera.id = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825";
    camera.width = 1920;
    camera.height = -1080;
    camera.frametime = 333333;
    camera.videosubtype = {
        0x32595559, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    camera.videointerlaceflags = 0xFFFFFFFF;
    camera.xbarroute1 = u"0,1";
    camera.xbarroute2 = u"2,3";
    camera.vpersist = u"v<p>";
    camera.camctrl = u"1:2|3:4";
    camera.vprocamp = u"x&y";
    camera.apersist = u"a\"p";
    camera.aux1 = 7;
    camera.aux2 = 8;
    CVideoPlaceGlobal global;
    global.cameras[camera.id] = camera;

    CVideoPlaceGlobal read;
    CXMLSerializeNode element = ReadRoot(WriteGlobal(global), u"global");
    ASSERT_TRUE(element.ExchangeObject(read));
    ASSERT_EQ(read.cameras.size(), 1u);
    const CVideoPlaceGlobalCam& back = read.cameras.begin()->second;
    EXPECT_EQ(back.id, camera.id);
    EXPECT_EQ(back.width, 1920);
    EXPECT_EQ(back.height, -1080);
    EXPECT_EQ(back.frametime, 333333);
    EXPECT_EQ(back.videosubtype, camera.videosubtype);
    EXPECT_EQ(back.videointerlaceflags, 0xFFFFFFFFu);
    EXPECT_EQ(back.xbarroute1, u"0,1");
    EXPECT_EQ(back.xbarroute2, u"2,3");
    EXPECT_EQ(back.vpersist, u"v<p>");
    EXPECT_EQ(back.camctrl, u"1:2|3:4");
    EXPECT_EQ(back.vprocamp, u"x&y");
    EXPECT_EQ(back.apersist, u"a\"p");
    EXPECT_EQ(back.aux1, -1) << "run-time values are never written";
    EXPECT_EQ(back.aux2, 0);
}

TEST(PresentationCameraTest, CopiesKeepTheRunTimeValues) {
    CVideoPlaceGlobalCam camera = Camera(u"cam", 640);
    camera.aux1 = 3;
    camera.aux2 = 4;
    camera.vprocamp = u"10,20";
    const CVideoPlaceGlobalCam copied(camera);
    EXPECT_EQ(copied.aux1, 3);
    EXPECT_EQ(copied.aux2, 4);
    EXPECT_EQ(copied.width, 640);
    EXPECT_EQ(copied.vprocamp, u"10,20");
    CVideoPlaceGlobalCam assigned;
    assigned = camera;
    EXPECT_EQ(assigned.aux1, 3);
    EXPECT_EQ(assigned.aux2, 4);
    EXPECT_EQ(assigned.id, u"cam");
}

}  // namespace
}  // namespace presentation_camera_test
