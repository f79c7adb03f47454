// The playback sync groups around a source, as the source property "sync:list" answers them:
// a document whose root element "objects" holds one "sync" element per group.
#pragma once

#include <vector>

#include "common/xml/serialize_node.h"
#include "platform/text/cstring.h"

// One group: its id and the text it gives for its first source.
class CHaldorSyncXML_sync : public CXMLSerializable {
public:
    CHaldorSyncXML_sync() = default;
    CHaldorSyncXML_sync(const CString& id, const CString& owner) : id(id), owner(owner) {}

    // The attributes "id" and "owner", in that order, each empty when absent. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString id;     // the group's GUID in braces
    CString owner;  // empty for a group without sources
};

// The groups in the order they were collected.
class CHaldorSyncXML : public CXMLSerializable {
public:
    // One "sync" child of the node's element per entry, in order; gives the list exchange's
    // result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    std::vector<CHaldorSyncXML_sync> syncs;
};
