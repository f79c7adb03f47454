// Camera settings of a presentation: for every capture device its scenes use, the capture format
// and device settings chosen for it. They are kept per device, not per item, so every item that
// shows the same camera shares them. The presentation's "global" element holds them.
#pragma once

#include <map>
#include <vector>

#include "common/xml/serialize_node.h"
#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The settings of one capture device, as one "camera" element.
class CVideoPlaceGlobalCam : public CXMLSerializable {
public:
    CVideoPlaceGlobalCam() = default;
    // Copies take every field, the run-time values aux1 and aux2 included.
    CVideoPlaceGlobalCam(const CVideoPlaceGlobalCam&) = default;
    CVideoPlaceGlobalCam& operator=(const CVideoPlaceGlobalCam&) = default;
    CVideoPlaceGlobalCam(CVideoPlaceGlobalCam&&) = default;
    CVideoPlaceGlobalCam& operator=(CVideoPlaceGlobalCam&&) = default;
    ~CVideoPlaceGlobalCam() = default;

    // Every persisted field as an attribute, in declaration order; an absent one reads as its
    // initial value. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString id;  // the device id; the record's key in CVideoPlaceGlobal
    INT width = 0;
    INT height = 0;
    INT64 frametime = 0;  // frame duration in 100 ns units
    GUID videosubtype = GUID_NULL;
    DWORD videointerlaceflags = 0;
    // Routing of the device's first and second crossbar, as the comma list capture-device
    // handling writes.
    CString xbarroute1;
    CString xbarroute2;
    // Run-time values that travel with copies of the record; never written.
    INT aux1 = -1;
    INT aux2 = 0;
    // Device state and control values, as texts of capture-device handling, kept unchanged.
    CString vpersist;
    CString camctrl;
    CString vprocamp;
    CString apersist;
};

// The camera settings of the whole presentation, as the "global" element.
class CVideoPlaceGlobal : public CXMLSerializable {
public:
    // One "camera" child per device in ascending ordinal order of the ids. Reading replaces the
    // map; a device id met twice keeps the later record. Gives the list exchange's result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // By device id; every record's id equals its key.
    std::map<CString, CVideoPlaceGlobalCam> cameras;
    // Copies of the records, used only while the map is exchanged.
    std::vector<CVideoPlaceGlobalCam> camera_list;
};
