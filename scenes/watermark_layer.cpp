// The watermark layer "workspace_wm-%u": the workspace full-frame, the advertisement item and the
// watermark picture in a corner. Outputs and automation clients take this composition.
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

// How the picture sits in the output: its margin, its largest share of the output and its
// alignment in the area the margin leaves.
struct ViewWatermarkPlacement {
    float margin;
    float share;
    float alignX;
    float alignY;
};

// A picture whose size is not known yet (a file still loading) can be neither fitted nor
// placed.
bool HasKnownSize(INT width, INT height) {
    return width > 0 && height > 0;
}

}  // namespace

HRESULT CVideoDlg::BuildWatermarkPictureXml(CString& text, INT width, INT height) {
    text.Empty();
    if (m_owner->m_settings.m_deviceOutputWatermark == 0 || width <= 0 || height <= 0) {
        return S_OK;
    }
    // Candidates from the largest down; the last one is taken when none fits.
    std::vector<CVideoItem*> candidates;
    ViewWatermarkPlacement placement{0.1f, 0.2f, 1.0f, 1.0f};
    if (!m_customWatermarks.empty()) {
        const std::array<float, 4>& params = m_owner->m_settings.m_watermarkParams;
        placement = ViewWatermarkPlacement{params[3], params[2], params[0], params[1]};
        for (const ComPtr<CVideoItem>& item : m_customWatermarks) {
            candidates.push_back(item.Get());
        }
    } else {
        for (const ComPtr<CVideoItem>& item : m_builtinWatermarks) {
            if (item) {
                candidates.push_back(item.Get());
            }
        }
    }
    if (candidates.empty()) {
        return S_OK;
    }

    INT left = static_cast<INT>(width * placement.margin);
    INT top = static_cast<INT>(height * placement.margin);
    INT right = width - left;
    INT bottom = height - top;
    const INT maxWidth = static_cast<INT>(width * placement.share);
    const INT maxHeight = static_cast<INT>(height * placement.share);
    CVideoItem* chosen = candidates.back();
    INT pictureWidth = 0;
    INT pictureHeight = 0;
    chosen->GetNativeSize(0, pictureWidth, pictureHeight);
    for (CVideoItem* candidate : candidates) {
        INT w = 0;
        INT h = 0;
        candidate->GetNativeSize(0, w, h);
        if (candidate != candidates.back() && HasKnownSize(w, h) && w <= maxWidth &&
            h <= maxHeight) {
            chosen = candidate;
            pictureWidth = w;
            pictureHeight = h;
            break;
        }
    }
    if (!HasKnownSize(pictureWidth, pictureHeight)) {
        return S_OK;
    }
    if (right - left < pictureWidth) {
        left = 0;
        right = width;
    }
    if (bottom - top < pictureHeight) {
        top = 0;
        bottom = height;
    }
    const INT areaWidth = right - left;
    const INT areaHeight = bottom - top;
    if (areaWidth < pictureWidth || areaHeight < pictureHeight) {
        // Shrunk with its aspect kept, in whole pixels.
        const INT fittedWidth = areaHeight * pictureWidth / pictureHeight;
        if (fittedWidth <= areaWidth) {
            pictureWidth = fittedWidth;
            pictureHeight = areaHeight;
        } else {
            pictureHeight = areaWidth * pictureHeight / pictureWidth;
            pictureWidth = areaWidth;
        }
    }
    left += static_cast<INT>((right - pictureWidth - left) * placement.alignX);
    top += static_cast<INT>((bottom - pictureHeight - top) * placement.alignY);
    {
        CAutoLock lock(chosen->GetRenderLock());
        chosen->GetPosRect() =
            RectF{static_cast<float>(left) / width, static_cast<float>(top) / height,
                  static_cast<float>(left + pictureWidth) / width,
                  static_cast<float>(top + pictureHeight) / height};
        chosen->UpdateRender();
    }
    text = chosen->GetRenderText();
    return S_OK;
}

HRESULT CVideoDlg::BuildWatermarkXml(CString& text, CString& header, UINT compression,
                                     UINT bitCount) {
    CAutoLock lock(GetRenderLock());
    CString children;
    if (m_advertisementItem) {
        children += m_advertisementItem->GetRenderText();
    }
    CString picture;
    BuildWatermarkPictureXml(picture, static_cast<INT>(m_owner->OutputWidth()),
                             static_cast<INT>(m_owner->OutputHeight()));
    children += picture;
    header.Format(
        u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" biCompression=\"%d\" "
        u"biBitCount=\"%d\" ConvMethod=\"%u\" argb=\"0\" premul=\"1\" />\r\n"
        u"\t<params mipmaps=\"1\" />\r\n",
        static_cast<int>(m_owner->OutputWidth()), static_cast<int>(m_owner->OutputHeight()),
        static_cast<int>(compression), static_cast<int>(bitCount), m_convMethod);
    const UINT number = static_cast<UINT>(m_view->m_number);
    text.Format(
        u"<object id=\"workspace_wm-%u\" type=\"scene\">\r\n%s\t<object "
        u"id=\"workspace-%u\" pos=\"9\" color=\"4294967295\">\r\n\t\t<pos x=\"0\" "
        u"y=\"0\" cx=\"1\" cy=\"1\" />\r\n\t</object>\r\n%s</object>",
        number, header.GetString(), number, children.GetString());
    return S_OK;
}

HRESULT CVideoDlg::UpdateWatermark() {
    CAutoLock renderLock(GetRenderLock());
    if (!m_watermarkLayer) {
        return E_UNEXPECTED;
    }
    RefreshRemixCopies(RemixRefresh::kWatermarkedChildren);
    CString text;
    CString header;
    HRESULT hr = BuildWatermarkXml(text, header, m_watermarkCompression, m_watermarkBitCount);
    if (SUCCEEDED(hr)) {
        hr = m_watermarkLayer->SetTextProperty(u"objects", text);
    }
    return hr;
}
