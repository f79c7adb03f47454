#include "engines/render/render_description.h"

#include <gtest/gtest.h>

namespace haldor::render {
namespace {

HRESULT Read(std::u16string_view xml, ObjectDescription& out) {
    auto document = haldor::xml::Document::Create();
    if (FAILED(document->LoadXml(xml))) {
        return E_FAIL;  // the tests below only give well-formed text
    }
    return ReadObjectDescription(document->DocumentElement(), out);
}

TEST(RenderDescriptionTest, RefusesWhatTheEngineCannotBuild) {
    const std::u16string_view refused[] = {
        u"<thing id=\"a\" type=\"scene\"/>",
        u"<object id=\"a\"/>",
        u"<object id=\"a\" type=\"spaceship\"/>",
        u"<object type=\"scene\"/>",
        u"<object id=\"\" type=\"scene\"/>",
        u"<object id=\"b\" type=\"bitmap\"/>",
        u"<object id=\"b\" type=\"bitmap\"><bitmapinfoheader biWidth=\"4\" biHeight=\"2\" "
        u"biBitCount=\"24\"/></object>",
        u"<object id=\"b\" type=\"bitmap\"><bitmapinfoheader biWidth=\"4\" biHeight=\"-2\" "
        u"biBitCount=\"32\" biSizeImage=\"31\"/></object>",
        u"<object id=\"b\" type=\"bitmap\"><bitmapinfoheader biWidth=\"100000\" biHeight=\"1\" "
        u"biBitCount=\"32\"/></object>",
        u"<object id=\"b\" type=\"bitmap\"><bitmapinfoheader biWidth=\"-4\" biHeight=\"2\" "
        u"biBitCount=\"32\"/></object>",
        u"<object id=\"s\" type=\"scene\"><bitmapinfoheader biWidth=\"1920\" "
        u"biHeight=\"-2000000000\"/></object>",
        u"<object id=\"s\" type=\"scene\"><bitmapinfoheader biWidth=\"-1\"/></object>",
        u"<object id=\"b\" type=\"bitmap\"><bitmapinfoheader biWidth=\"1\" "
        u"biHeight=\"-99999999999\" biBitCount=\"32\"/></object>",
    };
    for (std::u16string_view xml : refused) {
        ObjectDescription description;
        EXPECT_EQ(Read(xml, description), E_INVALIDARG) << std::string(xml.begin(), xml.end());
    }
}

TEST(RenderDescriptionTest, AcceptsABitmapWhoseBufferFitsItsRows) {
    ObjectDescription description;
    ASSERT_EQ(Read(u"<object id=\"b\" type=\"bitmap\"><bitmapinfoheader biWidth=\"4\" "
                   u"biHeight=\"-2\" biBitCount=\"32\" biSizeImage=\"32\"/></object>",
                   description),
              S_OK);
    EXPECT_EQ(description.type, ObjectType::kBitmap);
    EXPECT_EQ(description.header.width, 4);
    EXPECT_EQ(description.header.AbsoluteHeight(), 2);
    EXPECT_EQ(PictureBytes(description.header), 32u);
}

TEST(RenderDescriptionTest, ReadsChildrenWithTheirPlacement) {
    ObjectDescription description;
    ASSERT_EQ(
        Read(u"<object id=\"s\" type=\"scene\">\r\n"
             u"\t<bitmapinfoheader biWidth=\"64\" biHeight=\"36\" />\r\n"
             u"\t<object name=\"firstpass\" id=\"src\" pos=\"9\" color=\"2147483903\" "
             u"magfilter=\"1\" invisible=\"1\" addonobj=\"mask,other\">\r\n"
             u"\t\t<pos x=\"2.5e-1\" y=\"0\" cx=\"5.000000000e-01\" cy=\"1\" rotate=\"270\" />\r\n"
             u"\t\t<crop left=\"0.1\" top=\"0\" right=\"0.2\" bottom=\"0\" />\r\n"
             u"\t\t<pixshader text=\"{ccshader_colorkeycc}\" regs=\"0,1,1,1,1\" "
             u"regs2=\"4,0,1,0,0\" />\r\n"
             u"\t</object>\r\n"
             u"\t<object type=\"fillrect\" pos=\"9\" color=\"4278190080\"><pos x=\"0\" y=\"0\" "
             u"cx=\"1\" cy=\"1\"/></object>\r\n"
             u"\t<render left=\"0\" top=\"0\" right=\"32\" bottom=\"18\" hwnd=\"12345\" "
             u"mode=\"1\"/>\r\n"
             u"\t<params postproc=\"internal:alphasmoothing5,{shader_panorama}\" "
             u"postprocregs=\";0,1,2,3,4\"/>\r\n"
             u"</object>",
             description),
        S_OK);
    ASSERT_EQ(description.children.size(), 2u);
    const DrawnChild& child = description.children[0];
    EXPECT_EQ(child.kind, DrawnChild::Kind::kReference);
    EXPECT_EQ(child.id, u"src");
    EXPECT_EQ(child.name, u"firstpass");
    EXPECT_DOUBLE_EQ(child.pos.x, 0.25);
    EXPECT_DOUBLE_EQ(child.pos.cx, 0.5);
    EXPECT_EQ(child.quarterTurns, 3);
    EXPECT_DOUBLE_EQ(child.crop.left, 0.1);
    EXPECT_DOUBLE_EQ(child.crop.right, 0.2);
    EXPECT_EQ(child.color, 2147483903u);
    EXPECT_TRUE(child.bilinear);
    EXPECT_TRUE(child.invisible);
    ASSERT_TRUE(child.shader.has_value());
    EXPECT_EQ(child.shader->text, u"{ccshader_colorkeycc}");
    EXPECT_EQ(child.shader->regs2, u"4,0,1,0,0");
    EXPECT_EQ(child.shader->addonObject, u"mask,other");
    EXPECT_EQ(description.children[1].kind, DrawnChild::Kind::kFillRect);
    ASSERT_TRUE(description.target.has_value());
    EXPECT_EQ(description.target->window, 12345);
    EXPECT_EQ(description.target->right, 32);
    ASSERT_EQ(description.postProcess.size(), 2u);
    EXPECT_EQ(description.postProcess[1].regs, u"0,1,2,3,4");
}

TEST(RenderDescriptionTest, NumbersReadTheirLeadingPartWhateverFollows) {
    EXPECT_DOUBLE_EQ(ParseNumber(u" 1.5e2xyz"), 150.0);
    EXPECT_DOUBLE_EQ(ParseNumber(u"+0.25"), 0.25);
    EXPECT_DOUBLE_EQ(ParseNumber(u"-3"), -3.0);
    EXPECT_DOUBLE_EQ(ParseNumber(u"abc"), 0.0);
    EXPECT_DOUBLE_EQ(ParseNumber(u"1e999"), 0.0);  // not finite: nothing usable
    EXPECT_DOUBLE_EQ(ParseNumber(u""), 0.0);
}

// The first child of a scene whose `pos` element carries these attributes.
DrawnChild ChildWithPos(const std::u16string& posAttributes) {
    ObjectDescription description;
    EXPECT_EQ(Read(u"<object id=\"s\" type=\"scene\"><object id=\"p\"><pos x=\"0.25\" "
                   u"y=\"0\" cx=\"0.5\" cy=\"1\" " +
                       posAttributes + u"/></object></object>",
                   description),
              S_OK);
    return description.children.empty() ? DrawnChild{} : description.children[0];
}

TEST(RenderDescriptionTest, ReadsTheCornersOfATurnedChild) {
    const DrawnChild child = ChildWithPos(
        u"xyz=\"2.5e-01,0,1.0e-1, 7.5e-01,0,-1.0e-1,7.5e-01,1,-0.1,0.25,+1,0.1\" "
        u"xyz_c=\"5.000000000e-01,5.000000000e-01\"");
    ASSERT_TRUE(child.quad.has_value());
    const std::array<double, 12> expected{0.25, 0, 0.1, 0.75, 0, -0.1, 0.75, 1, -0.1, 0.25, 1, 0.1};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(child.quad->corners[i], expected[i]) << i;
    }
    EXPECT_DOUBLE_EQ(child.quad->pivotX, 0.5);
    EXPECT_DOUBLE_EQ(child.quad->pivotY, 0.5);
    // The rectangle is still read: it is what a reader without the quad draws.
    EXPECT_DOUBLE_EQ(child.pos.cx, 0.5);
}

TEST(RenderDescriptionTest, UnreadableCornersMeanNoQuad) {
    const std::u16string_view twelve = u"0,0,0,1,0,0,1,1,0,0,1,0";
    const std::u16string cases[] = {
        u"",                                                     // neither
        u"xyz=\"" + std::u16string(twelve) + u"\"",              // no pivot
        u"xyz_c=\"0.5,0.5\"",                                    // no corners
        u"xyz=\"0,0,0,1,0,0,1,1,0,0,1\" xyz_c=\"0.5,0.5\"",      // eleven numbers
        u"xyz=\"0,0,0,1,0,0,1,1,0,0,1,0,0\" xyz_c=\"0.5,0.5\"",  // thirteen
        u"xyz=\"0,0,0,1,0,0,1,1,0,0,1,\" xyz_c=\"0.5,0.5\"",     // an empty last number
        u"xyz=\"0,0,0,1,0,0,1,1,0,0,1,nan\" xyz_c=\"0.5,0.5\"",
        u"xyz=\"0,0,0,1,0,0,1,1,0,0,1,inf\" xyz_c=\"0.5,0.5\"",
        u"xyz=\"0,0,0,1,0,0,1,1,0,0,1,1e999\" xyz_c=\"0.5,0.5\"",
        u"xyz=\"0,0,0,1,0,0,1,1,0,0,1,0x\" xyz_c=\"0.5,0.5\"",
        u"xyz=\"" + std::u16string(twelve) + u"\" xyz_c=\"0.5\"",
        u"xyz=\"" + std::u16string(twelve) + u"\" xyz_c=\"0.5,NaN\"",
        u"xyz=\"" + std::u16string(twelve) + u"\" xyz_c=\"0.5;0.5\"",
    };
    for (const std::u16string& attributes : cases) {
        const DrawnChild child = ChildWithPos(attributes);
        EXPECT_FALSE(child.quad.has_value()) << std::string(attributes.begin(), attributes.end());
        EXPECT_DOUBLE_EQ(child.pos.x, 0.25);
    }
}

TEST(RenderDescriptionTest, ARenderLineWithoutAWindowIsNoTarget) {
    ObjectDescription description;
    ASSERT_EQ(Read(u"<object id=\"s\" type=\"scene\"><render hwnd=\"0\" right=\"4\"/></object>",
                   description),
              S_OK);
    EXPECT_FALSE(description.target.has_value());
}

}  // namespace
}  // namespace haldor::render
