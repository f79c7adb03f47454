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
    : m_owner(owner),
      m_baseName(BaseName(itemName)),
      m_item(owner.ChildWrapper(haldor::xml::Node())) {}

CXMLSerializeNode& CXMLSerializeItemCursor::Next() {
    if (!m_started) {
        m_started = true;
        m_item.node = m_owner.FindChild(NODE_ELEMENT, m_baseName, 0);
    } else if (m_item.node) {
        m_item.node.StepToNextSiblingOfSameName();
    }
    // As a wrapper made for the item would be: no lookup begun on it.
    m_item.m_attributeCursor = {};
    return m_item;
}

bool CXMLSerializeNode::ExchangeStringMap(const WCHAR* itemName, std::map<CString, CString>& map) {
    auto makeValue = [] { return CString(); };
    return serialize_list_detail::ExchangeEntries(
        *this, itemName, map, makeValue,
        [](CXMLSerializeNode& item, CString& value) { return item.ExchangeString(value); });
}
