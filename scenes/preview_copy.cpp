// The preview copy "workspace_copy-%u": the view's workspace drawn a second time into another
// window, which the view's preview text names in a `render` element.
#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"
#include "scenes/render_target_xml.h"
#include "scenes/video_dlg.h"

namespace {

// The copy options of a preview configuration; the defaults when it does not load.
struct CopyOptions {
    LONG msaaSample = 1;
    LONG msaaQuality = 0;
    LONG targetSize = 0;
    LONG mipmaps = 0;
};

CopyOptions ReadCopyOptions(const CString& configuration) {
    CopyOptions options;
    CJXXMLParser2 xml;
    if (FAILED(xml.LoadXml(configuration))) {
        return options;
    }
    options.msaaSample = ParseLong(xml.GetValueString(u"msaasample", u"1"), 10);
    options.msaaQuality = ParseLong(xml.GetValueString(u"msaaquality", u"0"), 10);
    options.targetSize = ParseLong(xml.GetValueString(u"targetsize", u"0"), 10);
    options.mipmaps = ParseLong(xml.GetValueString(u"mipmaps", u"0"), 10);
    return options;
}

}  // namespace

HRESULT CVideoDlg::BuildPreviewCopyXml(CString& text) {
    text.Empty();
    CJXRenderEngineObj2XML_render target;
    if (m_view->m_previewText.IsEmpty() || !ReadRenderTarget(m_view->m_previewText, target)) {
        return S_OK;
    }
    const CopyOptions options = ReadCopyOptions(m_view->m_previewConfig);
    m_view->m_mipmaps = options.mipmaps != 0;
    if (target.hwnd == 0) {
        return S_OK;
    }
    // A caller's text reaches the engine only as the target's own attributes.
    const CString element = FormatRenderTarget(target);
    // In 64 bits: a page's rectangle may span more than an INT holds.
    const INT64 targetWidth = INT64{target.right} - target.left;
    const INT64 targetHeight = INT64{target.bottom} - target.top;
    const INT64 width = options.targetSize != 0 ? targetWidth : INT64{m_owner->OutputWidth()};
    const INT64 height = options.targetSize != 0 ? targetHeight : INT64{m_owner->OutputHeight()};
    // Nearest when the copy is drawn pixel for pixel, else bilinear.
    const int filter = width == targetWidth && height == targetHeight ? 1 : 2;
    const UINT number = static_cast<UINT>(m_view->m_number);
    text.Format(
        u"<object id=\"workspace_copy-%u\" type=\"scene\">\r\n\t<bitmapinfoheader "
        u"biWidth=\"%I64d\" biHeight=\"%I64d\" biCompression=\"0\" biBitCount=\"0\" />\r\n\t%s"
        u"\r\n\t<object id=\"workspace-%u\" pos=\"9\" minfilter=\"%d\" magfilter=\"%d\" "
        u"color=\"%u\">\r\n\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n\t</object>"
        u"\r\n\t<params msaasample=\"%d\" msaaquality=\"%d\" />\r\n</object>",
        number, width, height, element.GetString(), number, filter, filter, 4294967295u,
        static_cast<int>(options.msaaSample), static_cast<int>(options.msaaQuality));
    return S_OK;
}

HRESULT CVideoDlg::ApplyPreviewConfig() {
    CAutoLock lock(GetRenderLock());
    const BOOL mipmapsBefore = m_view->m_mipmaps;
    CString text;
    BuildPreviewCopyXml(text);
    if (m_view->m_mipmaps != mipmapsBefore) {
        RebuildWorkspace();
    }
    if (text.IsEmpty() || (m_view->m_number != 0 && !m_view->m_enabled)) {
        m_previewCopy.Reset();
        return 0;
    }
    if (m_previewCopy) {
        return m_previewCopy->UpdateFromXml(text, nullptr);
    }
    ComPtr<IRenderEngine> engine = GetRenderEngine();
    if (!engine) {
        return E_UNEXPECTED;
    }
    return engine->CreateObject(text, nullptr, m_previewCopy.ReleaseAndGetAddressOf());
}
