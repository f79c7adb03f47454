#include "htmlui/offscreen_scene_xml.h"

#include <utility>

#include "app/description_numbers.h"
#include "common/xml/xml_dom.h"

namespace {

// The render engine reports the browser object's events to the dialog with this message.
constexpr UINT kBrowserObjectEventMessage = 0x0400 + 25;

// The page's text is parsed inside an element of our own; a text closing it early leaves more
// than one top-level element and is refused by the parser.
constexpr const WCHAR* kFragmentOpen = u"<fragment>";
constexpr const WCHAR* kFragmentClose = u"</fragment>";

}  // namespace

namespace {

// The text parsed as the nodes of a fragment and written out again.
HRESULT WrittenAgain(const CString& pageXml, CString& out) {
    const haldor::xml::DocumentPtr document = haldor::xml::Document::Create();
    if (!document) {
        return E_OUTOFMEMORY;
    }
    if (HRESULT hr = document->LoadXml((kFragmentOpen + pageXml + kFragmentClose).str());
        FAILED(hr)) {
        return hr;
    }
    CString text;
    for (haldor::xml::Node node = document->DocumentElement().FirstChild(); node;
         node = node.NextSibling()) {
        text += node.Xml();
    }
    out = std::move(text);
    return S_OK;
}

}  // namespace

HRESULT ParsedSceneFragment(const CString& pageXml, CString& out) {
    out.Empty();
    if (pageXml.IsEmpty()) {
        return S_OK;
    }
    // Once written, a text that only character references made white space, or a carriage
    // return, is plain text the reader drops or turns into a line feed: a second pass settles
    // the fragment in the form that reads back as itself.
    CString once;
    if (HRESULT hr = WrittenAgain(pageXml, once); FAILED(hr)) {
        return hr;
    }
    return once.IsEmpty() ? S_OK : WrittenAgain(once, out);
}

CString BuildOffscreenSceneXml(const OffscreenSceneParts& parts) {
    CString before;
    CString after;
    ParsedSceneFragment(parts.before, before);
    ParsedSceneFragment(parts.after, after);

    const RECT& client = parts.client;
    CString xml;
    xml.Format(u"<object id=\"%s\" type=\"scene\">\r\n", parts.sceneId.GetString());
    xml.AppendFormat(
        u"\t<render left=\"%ld\" top=\"%ld\" right=\"%ld\" bottom=\"%ld\" hwnd=\"%I64d\"/>\r\n",
        client.left, client.top, client.right, client.bottom, WindowNumber(parts.window));
    xml += before;
    xml.AppendFormat(
        u"\t<object id=\"%s\" pos=\"9\" minfilter=\"1\" magfilter=\"1\" color=\"4294967295\">\r\n"
        u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/>\r\n"
        u"\t</object>\r\n",
        parts.browserObjectId.GetString());
    xml += after;
    xml.AppendFormat(
        u"\t<bitmapinfoheader biWidth=\"%ld\" biHeight=\"%ld\" biCompression=\"0\" "
        u"biBitCount=\"32\"/>\r\n"
        u"\t<params composition=\"1\"/>\r\n"
        u"</object>",
        client.right - client.left, client.bottom - client.top);
    return xml;
}

CString BuildOffscreenBrowserXml(const CString& objectId, HWND window) {
    CString xml;
    xml.Format(
        u"<object id=\"%s\" type=\"cef\">\r\n"
        u"\t<bitmapinfoheader/>\r\n"
        u"\t<event hWnd=\"%I64d\" Msg=\"%u\" wParam=\"0\"/>\r\n"
        u"\t<data>%I64d</data>\r\n"
        u"</object>",
        objectId.GetString(), WindowNumber(window), kBrowserObjectEventMessage,
        WindowNumber(window));
    return xml;
}
