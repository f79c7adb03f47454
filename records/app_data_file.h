// The application data file: the output resolutions and frame rates the main dialog offers as
// menu presets. It is installed read-only beside the executable as Haldor\HaldorData.xml, with
// the root element "configuration" holding "resolution" and "framerate" elements.
#pragma once

#include <vector>

#include "common/xml/serialize_node.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// An output frame size.
class CHaldorDataRes : public CXMLSerializable {
public:
    // The attributes "width", "height" (0 when absent) and "desc" (empty). Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // The menu text: "1280x720 - HD".
    CString MenuText() const;

    INT width = 0;   // pixels
    INT height = 0;  // pixels
    CString desc;
    INT command_id = 0;  // the menu command the main dialog gives the entry; not persisted
};

// An output frame rate, kept as the duration of one frame.
class CHaldorDataFps : public CXMLSerializable {
public:
    // The attributes "frametime" (0 when absent) and "desc" (empty). Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // The menu text, the rate computed from `frametime` rather than `desc`: 333333 shows as
    // "30.00 fps". A frame time of 0 or below has no rate and shows as "0.00 fps".
    CString MenuText() const;

    INT64 frametime = 0;  // 100-nanosecond units
    CString desc;
    INT command_id = 0;  // the menu command the main dialog gives the entry; not persisted
};

class CHaldorData : public CXMLSerializable {
public:
    // The "resolution" children of the node's element, then its "framerate" children, each in
    // document order. True when both lists exchanged.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    std::vector<CHaldorDataRes> resolution;
    std::vector<CHaldorDataFps> framerate;
};

// "<executable folder>\Haldor\HaldorData.xml".
CString HaldorDataFilePath();

// Fills `data` from the data file at `path`. A missing or damaged file, or one whose root element
// is not "configuration", leaves `data` as it was; nothing is reported, as the presets are only a
// convenience.
void LoadHaldorDataFile(CHaldorData& data, const CString& path);
