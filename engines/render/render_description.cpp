#include "engines/render/render_description.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "platform/text/number_parse.h"

namespace haldor::render {
namespace {

using haldor::xml::Node;

constexpr std::array<std::pair<std::u16string_view, ObjectType>, 15> kTypeNames{{
    {u"video", ObjectType::kVideo},
    {u"bitmap", ObjectType::kBitmap},
    {u"screen", ObjectType::kScreen},
    {u"screenw8", ObjectType::kScreenW8},
    {u"screenw10", ObjectType::kScreenW10},
    {u"game", ObjectType::kGame},
    {u"cef", ObjectType::kCef},
    {u"activex", ObjectType::kActiveX},
    {u"3ds", ObjectType::kThreeDs},
    {u"scene", ObjectType::kScene},
    {u"sceneobjects", ObjectType::kSceneObjects},
    {u"backbuffer", ObjectType::kBackBuffer},
    {u"pixshader", ObjectType::kPixShader},
    {u"encode", ObjectType::kEncode},
    {u"external", ObjectType::kExternal},
}};

bool HasAttribute(const Node& element, std::u16string_view name) {
    return !element.Attribute(name).IsNull();
}

double NumberAttribute(const Node& element, std::u16string_view name, double fallback) {
    Node attribute = element.Attribute(name);
    return attribute ? ParseNumber(attribute.Text().str()) : fallback;
}

LONG LongAttribute(const Node& element, std::u16string_view name, LONG fallback) {
    Node attribute = element.Attribute(name);
    return attribute ? ParseLong(attribute.Text().str(), 10) : fallback;
}

int QuarterTurnsOf(LONG degrees) {
    // Rotation comes in degrees; the engine turns by whole quarters, nearest first.
    const long turns = std::lround(static_cast<double>(degrees) / 90.0);
    return static_cast<int>(((turns % 4) + 4) % 4);
}

// Exactly out.size() finite numbers separated by commas; false for anything else.
bool ReadNumberList(std::u16string_view text, std::span<double> out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t end = std::min(text.find(u',', start), text.size());
        if ((i + 1 == out.size()) != (end == text.size())) {
            return false;
        }
        std::u16string_view field = text.substr(start, end - start);
        while (!field.empty() && (field.front() == u' ' || field.front() == u'\t')) {
            field.remove_prefix(1);
        }
        while (!field.empty() && (field.back() == u' ' || field.back() == u'\t')) {
            field.remove_suffix(1);
        }
        const std::optional<double> number = ParseWholeDouble(field);
        if (!number) {
            return false;
        }
        out[i] = *number;
        start = end + 1;
    }
    return true;
}

std::optional<CornerQuad> ReadCornerQuad(const Node& pos) {
    CornerQuad quad;
    std::array<double, 2> pivot{};
    if (!ReadNumberList(AttributeText(pos, u"xyz"), quad.corners) ||
        !ReadNumberList(AttributeText(pos, u"xyz_c"), pivot)) {
        return std::nullopt;
    }
    quad.pivotX = pivot[0];
    quad.pivotY = pivot[1];
    return quad;
}

ShaderPass ReadShader(const Node& element, const Node& owner) {
    ShaderPass pass;
    pass.text = AttributeText(element, u"text");
    pass.regs = AttributeText(element, u"regs");
    pass.regs2 = AttributeText(element, u"regs2");
    pass.addonObject = AttributeText(owner, u"addonobj");
    return pass;
}

DrawnChild ReadChild(const Node& element) {
    DrawnChild child;
    const std::u16string type = AttributeText(element, u"type");
    if (type == u"fillrect") {
        child.kind = DrawnChild::Kind::kFillRect;
    } else if (type == u"rect") {
        child.kind = DrawnChild::Kind::kRect;
    } else if (type == u"line") {
        child.kind = DrawnChild::Kind::kLine;
    }
    child.id = AttributeText(element, u"id");
    child.name = AttributeText(element, u"name");
    if (HasAttribute(element, u"color")) {
        child.color = ParseULong(AttributeText(element, u"color"), 10);
    }
    child.bilinear = LongAttribute(element, u"minfilter", 0) != 0 ||
                     LongAttribute(element, u"magfilter", 0) != 0;
    child.invisible = LongAttribute(element, u"invisible", 0) != 0;
    child.pixelAlign = LongAttribute(element, u"pixalign", 0) != 0;
    if (Node pos = element.ChildElement(u"pos")) {
        child.pos = {NumberAttribute(pos, u"x", 0), NumberAttribute(pos, u"y", 0),
                     NumberAttribute(pos, u"cx", 1), NumberAttribute(pos, u"cy", 1)};
        child.quarterTurns = QuarterTurnsOf(LongAttribute(pos, u"rotate", 0));
        child.quad = ReadCornerQuad(pos);
    }
    if (Node crop = element.ChildElement(u"crop")) {
        child.crop = {NumberAttribute(crop, u"left", 0), NumberAttribute(crop, u"top", 0),
                      NumberAttribute(crop, u"right", 0), NumberAttribute(crop, u"bottom", 0)};
    }
    if (Node shader = element.ChildElement(u"pixshader")) {
        child.shader = ReadShader(shader, element);
    }
    return child;
}

PictureHeader ReadHeader(const Node& root) {
    PictureHeader header;
    Node element = root.ChildElement(u"bitmapinfoheader");
    if (!element) {
        return header;
    }
    header.width = LongAttribute(element, u"biWidth", 0);
    header.height = LongAttribute(element, u"biHeight", 0);
    header.bitCount = LongAttribute(element, u"biBitCount", 0);
    header.compression = LongAttribute(element, u"biCompression", 0);
    header.sizeImage = ParseULong(AttributeText(element, u"biSizeImage"), 10);
    header.premultiplied = LongAttribute(element, u"premul", 0) != 0;
    return header;
}

bool SideInRange(int side) {
    return side >= 1 && side <= kMaxPictureSide;
}

bool BitmapHeaderUsable(const PictureHeader& header) {
    if (header.bitCount != 32 || !SideInRange(header.width) ||
        !SideInRange(header.AbsoluteHeight())) {
        return false;
    }
    // biSizeImage is the length of the caller's buffer; 0 leaves it to the rows.
    return header.sizeImage == 0 || header.sizeImage >= PictureBytes(header);
}

std::vector<std::u16string> SplitText(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string> parts;
    if (text.empty()) {
        return parts;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::vector<ShaderPass> ReadPostProcess(const Node& root) {
    std::vector<ShaderPass> passes;
    Node params = root.ChildElement(u"params");
    if (!params) {
        return passes;
    }
    const auto texts = SplitText(AttributeText(params, u"postproc"), u',');
    const auto regs = SplitText(AttributeText(params, u"postprocregs"), u';');
    const auto addons = SplitText(AttributeText(params, u"postprocaddonobj"), u'|');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) {
            continue;
        }
        ShaderPass pass;
        pass.text = texts[i];
        pass.regs = i < regs.size() ? regs[i] : std::u16string();
        pass.addonObject = i < addons.size() ? addons[i] : std::u16string();
        passes.push_back(std::move(pass));
    }
    return passes;
}

std::optional<RenderTarget> ReadTarget(const Node& root) {
    Node render = root.ChildElement(u"render");
    if (!render) {
        return std::nullopt;
    }
    RenderTarget target;
    target.window = ParseInt64(AttributeText(render, u"hwnd"), 10);
    if (target.window == 0) {
        return std::nullopt;
    }
    target.left = LongAttribute(render, u"left", 0);
    target.top = LongAttribute(render, u"top", 0);
    target.right = LongAttribute(render, u"right", 0);
    target.bottom = LongAttribute(render, u"bottom", 0);
    target.mode = LongAttribute(render, u"mode", 0);
    return target;
}

}  // namespace

std::optional<ObjectType> ObjectTypeFromName(std::u16string_view name) {
    for (const auto& [text, type] : kTypeNames) {
        if (text == name) {
            return type;
        }
    }
    return std::nullopt;
}

std::string_view ObjectTypeName(ObjectType type) {
    constexpr std::array<std::string_view, 15> kNames{
        "video",        "bitmap",     "screen",    "screenw8", "screenw10",
        "game",         "cef",        "activex",   "3ds",      "scene",
        "sceneobjects", "backbuffer", "pixshader", "encode",   "external"};
    return kNames[static_cast<std::size_t>(type)];
}

std::uint64_t PictureBytes(const PictureHeader& header) {
    return std::uint64_t{4} * static_cast<std::uint64_t>(std::max(header.width, 0)) *
           static_cast<std::uint64_t>(header.AbsoluteHeight());
}

std::u16string AttributeText(const Node& element, std::u16string_view name) {
    return std::u16string(element.Attribute(name).Text().str());
}

double ParseNumber(std::u16string_view text) {
    const double value = ParseDouble(text);
    return std::isfinite(value) ? value : 0.0;
}

std::vector<DrawnChild> ReadDrawnChildren(const Node& parent) {
    std::vector<DrawnChild> children;
    for (Node child = parent.ChildElement(u"object"); child;
         child = child.NextSiblingElement(u"object")) {
        children.push_back(ReadChild(child));
    }
    return children;
}

HRESULT ReadObjectDescription(const Node& root, ObjectDescription& out) {
    if (!root || !root.IsElement() || root.Name().str() != u"object") {
        return E_INVALIDARG;
    }
    const auto type = ObjectTypeFromName(AttributeText(root, u"type"));
    std::u16string id = AttributeText(root, u"id");
    if (!type || id.empty()) {
        return E_INVALIDARG;
    }
    ObjectDescription description;
    description.type = *type;
    description.id = std::move(id);
    description.header = ReadHeader(root);
    if (description.type == ObjectType::kBitmap && !BitmapHeaderUsable(description.header)) {
        return E_INVALIDARG;
    }
    // Every canvas is allocated from its header: sizes beyond the limit are refused, not
    // attempted.
    if (description.header.width < 0 || description.header.width > kMaxPictureSide ||
        description.header.AbsoluteHeight() > kMaxPictureSide) {
        return E_INVALIDARG;
    }
    description.children = ReadDrawnChildren(root);
    description.target = ReadTarget(root);
    if (Node data = root.ChildElement(u"data")) {
        description.dataValue = AttributeText(data, u"value");
    }
    description.postProcess = ReadPostProcess(root);
    description.clearEachFrame = LongAttribute(root, u"clear", 1) != 0;
    out = std::move(description);
    return S_OK;
}

}  // namespace haldor::render
