#include "records/sync_group_list.h"

bool CHaldorSyncXML_sync::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, CString());
    node.ExchangeField(u"owner", NODE_ATTRIBUTE, owner, CString());
    return true;
}

bool CHaldorSyncXML::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeList(u"sync", syncs);
}
