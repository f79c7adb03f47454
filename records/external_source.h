// External-source descriptions: the ".ZHS" file of a feed that another application delivers over
// a named pipe ("configuration" element). It names the pipe by server and id, gives the feed a
// display name, lists the applications that provide it and the texts and time-out of its states.
#pragma once

#include <vector>

#include "common/xml/serialize_node.h"

// An application that provides the feed ("app" element).
class CHaldorExtSrcXML_app : public CXMLSerializable {
public:
    // "imagename". Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString imagename;
};

// The texts and time-out of the feed's states ("event" element).
class CHaldorExtSrcXML_event : public CXMLSerializable {
public:
    // "notloaded", "noconn", "nosignal", "nosignaltimeout". Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString notloaded;
    CString noconn;
    CString nosignal;
    DWORD nosignaltimeout = 0;  // time-out of the no-signal state, handed to the graph
};

class CHaldorExtSrcXML : public CXMLSerializable {
public:
    // "id", "server", "name", then the "app" and the "event" children. A missing server reads
    // as "." while a constructed record has none. True only when both lists exchanged.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // Empties every text and list, as newly constructed.
    void Clear();

    CString id;      // second part of the pipe name
    CString server;  // machine that serves the pipe; "." is this one
    CString name;    // display name
    std::vector<CHaldorExtSrcXML_app> apps;
    std::vector<CHaldorExtSrcXML_event> events;  // users take the first
};

// The pipe that serves the described feed: "\\<server>\pipe\Haldor_ext_<id>". E_INVALIDARG for
// an empty id. A description is outside input, so only the local server "." is accepted; any
// other (or none) gives HRESULT_FROM_WIN32(ERROR_BAD_NETPATH) and no name, while the record keeps
// the text it read. The id goes in unchanged: the platform turns a whole pipe name into one file
// name of its runtime folder, so no id can reach outside that folder.
HRESULT FormatExternalSourcePipeName(const CHaldorExtSrcXML& description, CString& pipeName);
