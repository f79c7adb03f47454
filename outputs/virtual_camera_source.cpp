#include "outputs/virtual_camera_source.h"

void ReadVirtualCameraSource(const CString& text, CZorvicStreamingOutputSet& settings) {
    const int comma = text.Find(u',');
    const CString kind = comma < 0 ? text : text.Left(comma);
    const CString argument = comma < 0 ? CString() : text.Mid(comma + 1);
    settings.sourceId = ViewPictureId(0);
    settings.sourceKind = kOutputSourceView;
    if (argument.IsEmpty()) {
        return;
    }
    if (kind == u"direct") {
        settings.sourceId = argument;
    } else if (kind == u"view") {
        settings.sourceId = CString(u"workspace_wm-") + argument;
    } else if (kind == u"videoitem") {
        settings.sourceId = argument;
        settings.sourceKind = kOutputSourceItem;
    } else if (kind == u"videoitemsource") {
        settings.sourceId = argument;
        settings.sourceKind = kOutputSourceItemSource;
    } else if (kind == u"scene") {
        settings.sourceId = argument;
        settings.sourceKind = kOutputSourceScene;
    }
}

void FillCameraOutputSet(LONG width, LONG height, DWORD compression, bool alpha,
                         CZorvicStreamingOutputSet& settings) {
    settings.width = width;
    settings.height = height;
    settings.mipmap = 1;
    settings.aspectMode = u"letterbox";
    settings.biCompression = compression;
    settings.outArgb = alpha ? 1 : 0;
    settings.outPremul = alpha ? 0 : 1;
}
