// A group source draws the part of its nested scene where items stand: the region of interest
// and the picture size follow the nested scene.
#include "common/xml/xml_parser2.h"
#include "items/video_item.h"
#include "sources/source_xml_values.h"
#include "sources/video_source.h"

namespace {

// Writes the region and the size into the description and updates the render object with it.
// The stored description keeps its old region: it is what the object was made from.
HRESULT UpdateRegion(IRenderObject& renderObject, const CString& objectText, const RectF& region,
                     const SIZE& size) {
    CJXXMLParser2 document;
    HRESULT hr = document.LoadXml(objectText);
    if (FAILED(hr)) {
        return hr;
    }
    hr = document.EnsureElement(u"roi");
    if (FAILED(hr)) {
        return hr;
    }
    const std::pair<const WCHAR*, float> edges[] = {{u"roi\\left", region.left},
                                                    {u"roi\\top", region.top},
                                                    {u"roi\\right", region.right},
                                                    {u"roi\\bottom", region.bottom}};
    for (const auto& [path, value] : edges) {
        hr = SetXmlFloat(document, path, value);
        if (FAILED(hr)) {
            return hr;
        }
    }
    hr = document.SetValueInt(u"bitmapinfoheader\\biWidth", size.cx);
    if (SUCCEEDED(hr)) {
        hr = document.SetValueInt(u"bitmapinfoheader\\biHeight", size.cy);
    }
    CString xml;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(xml);
    }
    return FAILED(hr) ? hr : renderObject.Update(xml, nullptr);
}

}  // namespace

HRESULT CVideoSource::OnSceneChanged(CVideoPlaceConfig* scene) {
    if (type != SOURCE_KIND_GROUP || !nestedScene || nestedScene.Get() != scene || !renderObject ||
        objectText.IsEmpty()) {
        return S_OK;
    }
    SIZE size{0, 0};
    GetSceneSourceSize(size);
    nestedScene->GetItemsBounds(region);
    const HRESULT hr = UpdateRegion(*renderObject, objectText, region, size);
    if (FAILED(hr)) {
        return hr;
    }
    UpdateItemRenders();
    RefreshScenesOfItems();
    return S_OK;
}

HRESULT CVideoSource::ApplySceneRegion() {
    if (type != SOURCE_KIND_GROUP || !nestedScene || !renderObject || objectText.IsEmpty()) {
        return S_OK;
    }
    SIZE size{0, 0};
    GetSceneSourceSize(size);
    const HRESULT hr = UpdateRegion(*renderObject, objectText, region, size);
    return FAILED(hr) ? hr : S_OK;
}
