#include "outputs/composition_layout.h"

#include <algorithm>

#include "common/xml/xml_parser2.h"

namespace {

constexpr UINT kRgbMask = 0x00FFFFFFu;
constexpr UINT kOpaque = 0xFF000000u;

LONG WidthOf(const RECT& rect) {
    return rect.right - rect.left;
}

LONG HeightOf(const RECT& rect) {
    return rect.bottom - rect.top;
}

// A `width` x `height` rectangle centred in `outer`, rounding towards its top left.
RECT CentredIn(const RECT& outer, INT64 width, INT64 height) {
    const LONG left = outer.left + static_cast<LONG>((WidthOf(outer) - width) / 2);
    const LONG top = outer.top + static_cast<LONG>((HeightOf(outer) - height) / 2);
    return RECT{left, top, left + static_cast<LONG>(width), top + static_cast<LONG>(height)};
}

// The frame inside the pad; the whole frame when the pad leaves nothing.
RECT PaddedFrame(const CZorvicStreamingOutputSet& settings, SIZE frame) {
    const RECT padded{settings.padLeft, settings.padTop, frame.cx - settings.padRight,
                      frame.cy - settings.padBottom};
    if (WidthOf(padded) <= 0 || HeightOf(padded) <= 0) {
        return RECT{0, 0, frame.cx, frame.cy};
    }
    return padded;
}

// One fill object of the pad list over the frame fraction (x, y, width, height).
void AppendBand(CString& list, UINT colour, float x, float y, float width, float height) {
    CString band;
    band.Format(
        u"\t<object type=\"fillrect\" pos=\"9\" color=\"%u\" pixalign=\"1\">\r\n"
        u"\t\t<pos x=\"%.9e\" y=\"%.9e\" cx=\"%.9e\" cy=\"%.9e\" />\r\n\t</object>\r\n",
        colour, x, y, width, height);
    list += band;
}

}  // namespace

INT EvenFrameSize(INT size) {
    return size % 2 != 0 ? size + 1 : size;
}

CompositionLayout LayOutPicture(const CZorvicStreamingOutputSet& settings, SIZE frame,
                                SIZE source) {
    CompositionLayout layout;
    layout.frame = frame;
    layout.source = source;
    layout.sourcePart = RECT{0, 0, source.cx, source.cy};
    const RECT destination = PaddedFrame(settings, frame);
    layout.picture = destination;
    // 64 bits: a product of two sizes does not fit in 32.
    const INT64 sw = source.cx;
    const INT64 sh = source.cy;
    const INT64 dw = WidthOf(destination);
    const INT64 dh = HeightOf(destination);
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1) {
        return layout;
    }
    const CString& mode = settings.aspectMode;
    const bool smart = mode.CompareNoCase(u"smart") == 0;
    if (smart || mode.CompareNoCase(u"letterbox") == 0) {
        INT64 w = sw * dh / sh;
        INT64 h = dh;
        if (w > dw) {
            h = sh * dw / sw;
            w = dw;
        }
        if (smart && sw <= w && sh <= h) {
            w = sw;
            h = sh;
        }
        layout.picture = CentredIn(destination, w, h);
    } else if (mode.CompareNoCase(u"crop") == 0) {
        INT64 w = sh * dw / dh;
        INT64 h = sh;
        if (sw < w) {
            w = sw;
            h = sw * dh / dw;
        }
        layout.sourcePart = CentredIn(layout.sourcePart, w, h);
    } else if (mode.CompareNoCase(u"pad") == 0) {
        const INT64 w = std::min(sw, dw);
        const INT64 h = std::min(sh, dh);
        layout.sourcePart = CentredIn(layout.sourcePart, w, h);
        layout.picture = CentredIn(destination, w, h);
    }
    return layout;
}

bool HasPicture(const CompositionLayout& layout) {
    return WidthOf(layout.sourcePart) >= 1 && HeightOf(layout.sourcePart) >= 1 &&
           WidthOf(layout.picture) >= 1 && HeightOf(layout.picture) >= 1;
}

CString FormatPadBands(UINT padColour, const CompositionLayout& layout) {
    CString list;
    if ((padColour & kRgbMask) == 0) {
        return list;
    }
    const UINT colour = padColour | kOpaque;
    if (!HasPicture(layout)) {
        list.Format(
            u"\t<object type=\"fillrect\" pos=\"9\" color=\"%u\">\r\n"
            u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n\t</object>\r\n",
            colour);
        return list;
    }
    const float width = static_cast<float>(layout.frame.cx);
    const float height = static_cast<float>(layout.frame.cy);
    const float fx = static_cast<float>(layout.picture.left) / width;
    const float fy = static_cast<float>(layout.picture.top) / height;
    const float fw = static_cast<float>(WidthOf(layout.picture)) / width;
    const float fh = static_cast<float>(HeightOf(layout.picture)) / height;
    AppendBand(list, colour, 0, 0, 1, fy);
    AppendBand(list, colour, 0, fy + fh, 1, 1 - fy - fh);
    AppendBand(list, colour, 0, fy, fx, fh);
    AppendBand(list, colour, fx + fw, fy, 1 - fx - fw, fh);
    return list;
}

HRESULT FormatPictureObject(CString& text, const CString& pictureId, INT mipmap,
                            const CompositionLayout& layout, const CString& pixelShaderXml) {
    const float width = static_cast<float>(layout.frame.cx);
    const float height = static_cast<float>(layout.frame.cy);
    const float sw = static_cast<float>(layout.source.cx);
    const float sh = static_cast<float>(layout.source.cy);
    const RECT& part = layout.sourcePart;
    CString object;
    object.Format(
        u"\t<object id=\"\" pos=\"9\" color=\"4294967295\" pixalign=\"1\" sizealign=\"0\" "
        u"mipmap=\"%d\">\r\n"
        u"\t\t<pos x=\"%.9e\" y=\"%.9e\" cx=\"%.9e\" cy=\"%.9e\" />\r\n"
        u"\t\t<crop left=\"%.9e\" top=\"%.9e\" right=\"%.9e\" bottom=\"%.9e\" />\r\n"
        u"\t\t%s\t</object>\r\n",
        mipmap, static_cast<float>(layout.picture.left) / width,
        static_cast<float>(layout.picture.top) / height,
        static_cast<float>(WidthOf(layout.picture)) / width,
        static_cast<float>(HeightOf(layout.picture)) / height, static_cast<float>(part.left) / sw,
        static_cast<float>(part.top) / sh, (sw - static_cast<float>(part.right)) / sw,
        (sh - static_cast<float>(part.bottom)) / sh, pixelShaderXml.GetString());
    // The id goes in through the document, so that any text of it stays one attribute.
    CJXXMLParser2 xml;
    HRESULT hr = xml.LoadXml(object);
    if (SUCCEEDED(hr)) {
        hr = xml.SetValue(u"id", pictureId);
    }
    if (SUCCEEDED(hr)) {
        hr = xml.GetXml(text);
    }
    return FAILED(hr) ? hr : S_OK;
}

CString FormatNoiseBitmap(const CString& compositionId, INT width, INT height) {
    CString text;
    text.Format(
        u"<object id=\"obj-randomnoise-%s\" type=\"bitmap\">\r\n"
        u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" biBitCount=\"%d\" "
        u"biCompression=\"%d\" />\r\n</object>",
        compositionId.GetString(), width, height, 32, 0);
    return text;
}

CString FormatNoiseObject(const CString& compositionId, const CString& registers) {
    CString text;
    text.Format(
        u"\t<object id=\"obj-randomnoise-%s\" pos=\"9\" color=\"4294967295\" minfilter=\"1\" "
        u"magfilter=\"1\">\r\n"
        u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
        u"\t\t<pixshader text=\"{shader_randomnoise}\" regs=\"%s\" />\r\n\t</object>",
        compositionId.GetString(), registers.GetString());
    return text;
}

CString FormatCompositionDescription(const CString& compositionId, SIZE frame,
                                     const CZorvicStreamingOutputSet& settings,
                                     const CString& padList, const CString& objectList) {
    const ColourMatrix& m = settings.colourMatrix;
    CString text;
    text.Format(
        u"<object id=\"%s\" type=\"scene\">\r\n"
        u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" biCompression=\"%d\" "
        u"biBitCount=\"%d\" ConvMethod=\"%u\" argb=\"%u\" premul=\"%u\" />\r\n"
        u"%s%s\t<params rgbtoyuv=\"%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e\" "
        u"/></object>",
        compositionId.GetString(), static_cast<INT>(frame.cx), static_cast<INT>(frame.cy),
        static_cast<INT>(settings.biCompression), static_cast<INT>(settings.biBitCount),
        settings.convMethod, settings.outArgb, settings.outPremul, padList.GetString(),
        objectList.GetString(), m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10],
        m[11]);
    return text;
}

HRESULT ReadItemPicture(const CString& placementText, CString& pictureId, CString& pixelShaderXml) {
    CJXXMLParser2 xml;
    HRESULT hr = xml.LoadConfigurationElements(placementText);
    if (FAILED(hr)) {
        return hr;
    }
    if (xml.GetValue(u"object 0\\id", pictureId, nullptr) != S_OK) {
        return E_FAIL;
    }
    hr = xml.GetNodeXmlString(u"object 0\\pixshader", true, pixelShaderXml, u"");
    return FAILED(hr) ? hr : S_OK;
}
