#include "records/external_source.h"

bool CHaldorExtSrcXML_app::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"imagename", NODE_ATTRIBUTE, imagename, CString());
    return true;
}

bool CHaldorExtSrcXML_event::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"notloaded", NODE_ATTRIBUTE, notloaded, CString());
    node.ExchangeField(u"noconn", NODE_ATTRIBUTE, noconn, CString());
    node.ExchangeField(u"nosignal", NODE_ATTRIBUTE, nosignal, CString());
    node.ExchangeField(u"nosignaltimeout", NODE_ATTRIBUTE, nosignaltimeout, 0);
    return true;
}

bool CHaldorExtSrcXML::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, CString());
    node.ExchangeField(u"server", NODE_ATTRIBUTE, server, CString(u"."));
    node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString());
    const bool appsExchanged = node.ExchangeList(u"app", apps);
    const bool eventsExchanged = node.ExchangeList(u"event", events);
    return appsExchanged && eventsExchanged;
}

void CHaldorExtSrcXML::Clear() {
    id.Empty();
    server.Empty();
    name.Empty();
    apps.clear();
    events.clear();
}

HRESULT FormatExternalSourcePipeName(const CHaldorExtSrcXML& description, CString& pipeName) {
    if (description.id.IsEmpty()) {
        return E_INVALIDARG;
    }
    if (description.server != u".") {
        return HRESULT_FROM_WIN32(ERROR_BAD_NETPATH);
    }
    pipeName.Format(u"\\\\%s\\pipe\\Haldor_ext_%s", description.server.GetString(),
                    description.id.GetString());
    return S_OK;
}
