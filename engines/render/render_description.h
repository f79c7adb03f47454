// What an `object` description says, read once from its XML into plain values: the object's
// type and id, its picture header, and the children it draws. The XML itself stays with the
// object (render_object.h) for the path-addressed value operations; this is the form
// composition reads.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/xml/xml_dom.h"
#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"

namespace haldor::render {

enum class ObjectType {
    kVideo,
    kBitmap,
    kScreen,
    kScreenW8,
    kScreenW10,
    kGame,
    kCef,
    kActiveX,
    kThreeDs,
    kScene,
    kSceneObjects,
    kBackBuffer,
    kPixShader,
    kEncode,
    // A feed another application sends over a pipe ("data\filename"). No application feeds one
    // here: it shows no picture.
    kExternal,
};

std::optional<ObjectType> ObjectTypeFromName(std::u16string_view name);
std::string_view ObjectTypeName(ObjectType type);

// "cef" and "3ds" objects show the frames of a browser they hold.
inline bool HasBrowser(ObjectType type) {
    return type == ObjectType::kCef || type == ObjectType::kThreeDs;
}

// Largest picture or canvas side the engine accepts, in pixels.
constexpr int kMaxPictureSide = kLargestComposedSide;

struct PictureHeader {
    int width = 0;
    int height = 0;  // negative: rows top-down
    int bitCount = 0;
    int compression = 0;
    std::uint32_t sizeImage = 0;
    bool premultiplied = false;
    // Saturates, so that the most negative height cannot overflow.
    int AbsoluteHeight() const {
        return height == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                         : (height < 0 ? -height : height);
    }
};

// A rectangle in fractions of the canvas (x, y, cx, cy).
struct UnitRect {
    double x = 0;
    double y = 0;
    double cx = 1;
    double cy = 1;
};

// Fractions of the source picture cut from each side.
struct CropFractions {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A child turned in 3D: where the corners of its rectangle went, and the pivot they turned
// about. The perspective divides towards the pivot.
struct CornerQuad {
    // (x, y, z) of the (left, top), (right, top), (right, bottom) and (left, bottom) corners in
    // fractions of the frame; z grows away from the viewer.
    std::array<double, 12> corners{};
    double pivotX = 0;
    double pivotY = 0;
};

struct ShaderPass {
    std::u16string text;  // "{ccshader_chromakeycc}", "internal:alphasmoothing5", ...
    std::u16string regs;
    std::u16string regs2;
    std::u16string addonObject;
};

// One child `object` element: a reference to another object (no type) or a primitive.
struct DrawnChild {
    enum class Kind { kReference, kFillRect, kRect, kLine };
    Kind kind = Kind::kReference;
    std::u16string id;
    std::u16string name;
    UnitRect pos;
    int quarterTurns = 0;  // clockwise, from `rotate` in degrees
    // From `pos xyz` and `pos xyz_c`; absent when either is missing or unreadable, and the child
    // is then drawn at its rectangle.
    std::optional<CornerQuad> quad;
    CropFractions crop;
    std::uint32_t color = 0xFFFFFFFF;  // ARGB: alpha is opacity, RGB a tint
    bool bilinear = false;
    bool invisible = false;
    bool pixelAlign = false;
    std::optional<ShaderPass> shader;
};

struct RenderTarget {
    std::int64_t window = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int mode = 0;
};

struct ObjectDescription {
    ObjectType type = ObjectType::kScene;
    std::u16string id;
    PictureHeader header;
    std::vector<DrawnChild> children;
    std::optional<RenderTarget> target;   // a `render` line with a non-zero hwnd
    std::u16string dataValue;             // `data value`: a named object, a window, a shader
    std::vector<ShaderPass> postProcess;  // `params postproc` with `postprocregs`
    bool clearEachFrame = true;           // the object's "clear" switch
};

// Reads a description from its root element. E_INVALIDARG when the root is not an `object`
// element, its type is missing or unknown, its id is empty, its header has a side beyond
// kMaxPictureSide or a negative width, or a "bitmap" header is unusable (not 32 bits, a side
// below 1, a biSizeImage smaller than the rows need).
HRESULT ReadObjectDescription(const haldor::xml::Node& root, ObjectDescription& out);

// The children of an element: every child `object` element, in order.
std::vector<DrawnChild> ReadDrawnChildren(const haldor::xml::Node& parent);

// The bytes of a 32-bit picture with this header.
std::uint64_t PictureBytes(const PictureHeader& header);

// The value of an element's attribute; empty when it has none.
std::u16string AttributeText(const haldor::xml::Node& element, std::u16string_view name);

// The leading number of a text, 0 when there is none or it is not finite: infinity and NaN are
// nothing a picture can be placed or sized by.
double ParseNumber(std::u16string_view text);

}  // namespace haldor::render
