#include "engines/browser/browser_configuration.h"

#include "common/xml/xml_parser.h"
#include "engines/browser/owned_bstr.h"
#include "platform/text/number_parse.h"

namespace {

HRESULT LoadConfiguration(BSTR configuration, CJXXMLParser& document) {
    if (SysStringLen(configuration) == 0 || FAILED(document.Load(configuration, false))) {
        return E_INVALIDARG;
    }
    OwnedBstr root;
    if (FAILED(document.GetRootName(root.Receive())) || TextOf(root.Get()) != u"configuration") {
        return E_INVALIDARG;
    }
    return S_OK;
}

// The host gives the page colour as a COLORREF (0x00BBGGRR); the page is painted opaque in it, as
// ARGB. The COLORREF's top byte carries nothing.
DWORD OpaqueArgbOfColorref(DWORD colorref) {
    const DWORD red = colorref & 0xFF;
    const DWORD green = (colorref >> 8) & 0xFF;
    const DWORD blue = (colorref >> 16) & 0xFF;
    return 0xFF000000 | (red << 16) | (green << 8) | blue;
}

std::u16string Attribute(CJXXMLParser& document, const WCHAR* path, const WCHAR* fallback) {
    OwnedBstr value;
    document.GetAttribute(path, value.Receive(), fallback);
    return TextOf(value.Get());
}

}  // namespace

std::u16string DefaultBrowserConfiguration() {
    return u"<configuration accelerated_compositing=\"0\" web_security=\"1\" "
           u"web_security_disabled=\"0\" file_access_from_file_urls=\"0\" "
           u"file_access_from_file_urls_allowed=\"0\" universal_access_from_file_urls=\"0\" "
           u"windowless_frame_rate=\"30\" exclusivezoom=\"0\" cookiepath=\"\" "
           u"cookiepersist=\"0\" localrequestctx=\"0\" background_color=\"16777215\">"
           u"<window type=\"offscreen\" parent=\"0\" transparent=\"0\" x=\"0\" y=\"0\" "
           u"cx=\"0\" cy=\"0\" stylerem=\"0\"/></configuration>";
}

HRESULT HandOutDefaultBrowserConfiguration(BSTR* configuration) {
    if (configuration == nullptr) {
        return E_POINTER;
    }
    const std::u16string text = DefaultBrowserConfiguration();
    *configuration = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *configuration != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReadBrowserSettings(BSTR configuration, BrowserSettings* settings) {
    if (settings == nullptr) {
        return E_POINTER;
    }
    CJXXMLParser document;
    if (HRESULT hr = LoadConfiguration(configuration, document); FAILED(hr)) {
        return hr;
    }
    BrowserSettings read;
    read.windowType = Attribute(document, u"window\\type", u"offscreen");
    if (read.windowType != u"offscreen" && read.windowType != u"child" &&
        read.windowType != u"popup") {
        return E_INVALIDARG;
    }
    read.parent = ParseInt64(Attribute(document, u"window\\parent", u"0"), 10);
    read.x = ParseLong(Attribute(document, u"window\\x", u"0"), 10);
    read.y = ParseLong(Attribute(document, u"window\\y", u"0"), 10);
    read.width = ParseLong(Attribute(document, u"window\\cx", u"0"), 10);
    read.height = ParseLong(Attribute(document, u"window\\cy", u"0"), 10);
    read.styleRemoved = ParseULong(Attribute(document, u"window\\stylerem", u"0"), 10);
    read.backgroundColor =
        OpaqueArgbOfColorref(ParseULong(Attribute(document, u"background_color", u"16777215"), 10));
    const LONG rate = ParseLong(Attribute(document, u"windowless_frame_rate", u"30"), 10);
    read.accelerated = ParseLong(Attribute(document, u"accelerated_compositing", u"0"), 10) != 0;
    read.transparent = ParseLong(Attribute(document, u"window\\transparent", u"0"), 10) != 0;
    read.privateContext = ParseLong(Attribute(document, u"localrequestctx", u"0"), 10) != 0;
    if (read.width < 0 || read.height < 0 || read.width > kMaxPageSide ||
        read.height > kMaxPageSide || rate < 1 || rate > 60) {
        return E_INVALIDARG;
    }
    read.frameRate = static_cast<UINT>(rate);
    *settings = std::move(read);
    return S_OK;
}

HRESULT CheckManagerConfiguration(BSTR configuration) {
    if (SysStringLen(configuration) == 0) {
        return S_OK;
    }
    CJXXMLParser document;
    return LoadConfiguration(configuration, document);
}

HRESULT ReadManagerSettings(BSTR configuration, ManagerSettings* settings) {
    *settings = ManagerSettings{};
    if (SysStringLen(configuration) == 0) {
        return S_OK;
    }
    CJXXMLParser document;
    if (HRESULT hr = LoadConfiguration(configuration, document); FAILED(hr)) {
        return hr;
    }
    settings->commandLine = Attribute(document, u"cmd", u"");
    settings->userAgent = Attribute(document, u"user_agent", u"");
    settings->fileAccessFromFiles =
        ParseLong(Attribute(document, u"file_access_from_file_urls", u"0"), 10) != 0;
    settings->logOutput = ParseLong(Attribute(document, u"logoutput", u"0"), 10) != 0;
    return S_OK;
}
