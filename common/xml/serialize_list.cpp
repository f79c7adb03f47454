#include "common/xml/serialize_list.h"

bool CXMLSerializeMapStringHelper::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"__map_id", NODE_ATTRIBUTE, key, CString());
    return true;
}

namespace {

std::u16string_view BaseName(const WCHAR* itemName) {
    const std::u16string_view name = itemName != nullptr ? itemName : u"";
    return name.substr(0, name.find(u':'));
}

}  // namespace

CXMLSerializeItemCursor::CXMLSerializeItemCursor(const CXMLSerializeNode& owner,
                                                 const WCHAR* itemName)
    : m_owner(owner), m_itemName(itemName), m_baseName(BaseName(itemName)) {}

CXMLSerializeNode CXMLSerializeItemCursor::Next() {
    if (!m_owner.loading) {
        return m_owner.GetChild(m_itemName, NODE_ELEMENT, false);
    }
    if (!m_started) {
        m_started = true;
        m_current = m_owner.FindChild(NODE_ELEMENT, m_baseName, 0);
    } else if (m_current) {
        m_current = m_current.NextSiblingElement(m_baseName);
    }
    return m_owner.ChildWrapper(m_current);
}

bool CXMLSerializeNode::ExchangeStringMap(const WCHAR* itemName, std::map<CString, CString>& map) {
    auto makeValue = [] { return CString(); };
    return serialize_list_detail::ExchangeEntries(
        *this, itemName, map, makeValue,
        [](CXMLSerializeNode& item, CString& value) { return item.ExchangeString(value); });
}
