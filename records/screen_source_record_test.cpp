#include "records/screen_source_record.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace screen_source_record_test {
namespace {

using Corners = std::array<LONG, 4>;

Corners CornersOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

CString Write(CScreenSourceXML& record) {
    CXMLSerializeNode w = WriteRoot(u"screen");
    EXPECT_TRUE(record.ExchangeXml(w));
    return w.GetDocumentXml();
}

CScreenSourceXML Read(const CString& xml) {
    CScreenSourceXML record;
    record.rect = {1, 2, 3, 4};
    record.hwnd = 99;
    CXMLSerializeNode r = ReadRoot(xml, u"screen");
    EXPECT_TRUE(record.ExchangeXml(r));
    return record;
}

TEST(ScreenSourceRecordTest, ANewRecordCapturesNothing) {
    CScreenSourceXML record;
    EXPECT_EQ(Write(record),
              u"<screen left=\"0\" top=\"0\" width=\"0\" height=\"0\" hwnd=\"0\" "
              u"module=\"\" window=\"\" class=\"\" wclient=\"0\" desktop=\"\"/>");
}

TEST(ScreenSourceRecordTest, WritesTheRectangleAsPositionAndSizeAndReadsItBack) {
    CScreenSourceXML record;
    record.rect = {100, 50, 740, 530};
    record.hwnd = 0x1234567890AB;
    record.module = u"C:\\Games\\Game.EXE";
    record.window = u"Game";
    record.className = u"GameWindow";
    record.wclient = 1;
    record.desktop = u"Default";
    const CString xml = Write(record);
    EXPECT_EQ(xml,
              u"<screen left=\"100\" top=\"50\" width=\"640\" height=\"480\" "
              u"hwnd=\"20015998341291\" module=\"C:\\Games\\Game.EXE\" window=\"Game\" "
              u"class=\"GameWindow\" wclient=\"1\" desktop=\"Default\"/>");
    EXPECT_EQ(record.module, u"C:\\Games\\Game.EXE") << "writing keeps the stored case";

    const CScreenSourceXML read = Read(xml);
    EXPECT_EQ(CornersOf(read.rect), (Corners{100, 50, 740, 530}));
    EXPECT_EQ(read.hwnd, 0x1234567890AB);
    EXPECT_EQ(read.module, u"c:\\games\\game.exe");
    EXPECT_EQ(read.window, u"Game");
    EXPECT_EQ(read.className, u"GameWindow");
    EXPECT_EQ(read.wclient, 1);
    EXPECT_EQ(read.desktop, u"Default");
}

TEST(ScreenSourceRecordTest, AnEmptyOrUnrepresentableRectangleReadsAllZero) {
    struct Case {
        const char16_t* xml;
        Corners rect;
    };
    const std::vector<Case> cases{
        {u"<screen left=\"10\" top=\"20\"/>", {0, 0, 0, 0}},
        {u"<screen left=\"10\" top=\"20\" width=\"-10\" height=\"5\"/>", {0, 0, 0, 0}},
        {u"<screen left=\"10\" top=\"20\" width=\"5\" height=\"0\"/>", {0, 0, 0, 0}},
        {u"<screen left=\"-1920\" top=\"-5\" width=\"1920\" height=\"1085\"/>",
         {-1920, -5, 0, 1080}},
        {u"<screen left=\"2147483000\" top=\"0\" width=\"1000\" height=\"10\"/>", {0, 0, 0, 0}},
        {u"<screen left=\"0\" top=\"2147483647\" width=\"10\" height=\"1\"/>", {0, 0, 0, 0}},
        {u"<screen left=\"5px\" top=\"x\" width=\"20.9\" height=\"30\"/>", {5, 0, 25, 30}},
        {u"<screen hwnd=\"4096\" wclient=\"1\"/>", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CornersOf(Read(c.xml).rect), c.rect) << Narrow(c.xml);
    }
}

TEST(ScreenSourceRecordTest, AWindowCaptureReadsItsHandleWithAZeroRectangle) {
    const CScreenSourceXML record = Read(u"<screen hwnd=\"-4294967296\" wclient=\"1\"/>");
    EXPECT_EQ(CornersOf(record.rect), (Corners{0, 0, 0, 0}));
    EXPECT_EQ(record.hwnd, -4294967296);
    EXPECT_EQ(record.wclient, 1);
    EXPECT_EQ(record.module, u"");
    EXPECT_EQ(Read(u"<screen/>").hwnd, 0);
}

TEST(ScreenSourceRecordTest, ARectangleWiderThanTheCoordinateRangeWritesAWrappedWidth) {
    CScreenSourceXML record;
    record.rect = {-2147483647 - 1, 0, 2147483647, 10};
    const CString xml = Write(record);
    EXPECT_NE(xml.Find(u"left=\"-2147483648\" top=\"0\" width=\"-1\" height=\"10\""), -1)
        << Narrow(xml);
    EXPECT_EQ(CornersOf(Read(xml).rect), (Corners{0, 0, 0, 0}));
}

}  // namespace
}  // namespace screen_source_record_test
