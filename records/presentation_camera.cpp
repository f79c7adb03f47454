#include "records/presentation_camera.h"

bool CVideoPlaceGlobalCam::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, CString());
    node.ExchangeField(u"width", NODE_ATTRIBUTE, width, 0);
    node.ExchangeField(u"height", NODE_ATTRIBUTE, height, 0);
    node.ExchangeField(u"frametime", NODE_ATTRIBUTE, frametime, 0);
    node.ExchangeField(u"videosubtype", NODE_ATTRIBUTE, videosubtype, GUID_NULL);
    node.ExchangeField(u"videointerlaceflags", NODE_ATTRIBUTE, videointerlaceflags, 0);
    node.ExchangeField(u"xbarroute1", NODE_ATTRIBUTE, xbarroute1, CString());
    node.ExchangeField(u"xbarroute2", NODE_ATTRIBUTE, xbarroute2, CString());
    node.ExchangeField(u"vpersist", NODE_ATTRIBUTE, vpersist, CString());
    node.ExchangeField(u"camctrl", NODE_ATTRIBUTE, camctrl, CString());
    node.ExchangeField(u"vprocamp", NODE_ATTRIBUTE, vprocamp, CString());
    node.ExchangeField(u"apersist", NODE_ATTRIBUTE, apersist, CString());
    return true;
}

bool CVideoPlaceGlobal::ExchangeXml(CXMLSerializeNode& node) {
    if (!node.loading) {
        camera_list.clear();
        camera_list.reserve(cameras.size());
        for (const auto& [deviceId, camera] : cameras) {
            camera_list.push_back(camera);
        }
    }
    const bool exchanged = node.ExchangeList(u"camera", camera_list);
    if (node.loading) {
        cameras.clear();
        for (const CVideoPlaceGlobalCam& camera : camera_list) {
            cameras.insert_or_assign(camera.id, camera);
        }
    }
    return exchanged;
}
