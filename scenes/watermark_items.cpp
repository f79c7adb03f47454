// The pictures a view's watermark is chosen from: the program's five built-in pictures, or a
// custom list of picture files, each pinned by the hash of its bytes.
#include <vector>

#include "common/imaging/image_loader.h"
#include "common/util/text_split.h"
#include "items/video_item.h"
#include "outputs/haldor_watermark.h"
#include "platform/com/error_info.h"
#include "platform/picture/resources.h"
#include "platform/text/number_parse.h"
#include "scenes/video_dlg.h"

namespace {

// A watermark item lives in the window's private scene, covers the whole frame until it is
// placed, and is never moved or reshaped by the editing code.
HRESULT MakeWatermarkItem(CVideoPlaceConfig* privateScene, ComPtr<CVideoItem>& item) {
    const HRESULT hr = CreateVideoItem(item);
    if (FAILED(hr)) {
        return hr;
    }
    item->SetSceneConfig(privateScene);
    item->SetHiddenHold(0);
    item->GetPosRect() = RectF{0, 0, 1, 1};
    item->lockmove = 1;
    item->pixalign = 1;
    item->keep_ar = 0;
    return S_OK;
}

}  // namespace

HRESULT CVideoDlg::CreateBuiltinWatermarks() {
    for (std::size_t index = 0; index < kWatermarkPictureIds.size(); ++index) {
        const HRSRC resource =
            FindResourceW(nullptr, MAKEINTRESOURCEW(kWatermarkPictureIds[index]), u"PNG");
        if (resource == nullptr) {
            return E_FAIL;
        }
        const CImageLoader picture(nullptr, resource, 0);
        if (picture.GetPixels().empty()) {
            return E_FAIL;
        }
        ComPtr<CVideoItem> item;
        HRESULT hr = MakeWatermarkItem(m_privateScene.Get(), item);
        if (SUCCEEDED(hr)) {
            hr = item->SetResourceSource(resource, SOURCE_KIND_MEDIA_FILE);
        }
        if (FAILED(hr)) {
            return hr;
        }
        m_builtinWatermarks[index] = item;
    }
    return S_OK;
}

HRESULT CVideoDlg::SetWatermark(const WCHAR* list) {
    std::vector<CString> pieces;
    SplitStringToVector(pieces, list != nullptr ? list : u"", u',');
    m_customWatermarks.clear();
    // A path without its hash at the end is no entry.
    const std::size_t pairs = pieces.size() / 2;
    std::vector<ComPtr<CVideoItem>> items;
    items.reserve(pairs);
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        const CString& path = pieces[2 * pair];
        const ULONG expected = ParseULong(pieces[2 * pair + 1].str(), 10);
        const CImageLoader picture(path.GetString(), CImageLoader::kLoadHash);
        if (picture.GetPixels().empty()) {
            return haldor::com::FailBecause(
                E_FAIL, u"the watermark picture " + path.str() + u" cannot be read as a picture");
        }
        if (picture.GetHash() != expected) {
            CString why;
            why.Format(u"the watermark picture %s has the hash %u, not %u", path.GetString(),
                       picture.GetHash(), expected);
            return haldor::com::FailBecause(E_FAIL, why.str());
        }
        ComPtr<CVideoItem> item;
        HRESULT hr = MakeWatermarkItem(m_privateScene.Get(), item);
        if (SUCCEEDED(hr)) {
            hr = item->SetSourceAndReload(path.GetString(), SOURCE_KIND_MEDIA_FILE);
        }
        if (FAILED(hr)) {
            return E_FAIL;
        }
        items.push_back(std::move(item));
    }
    m_customWatermarks = std::move(items);
    return S_OK;
}
