#include "htmlui/menu_xml.h"

#include "common/xml/serialize_list.h"

namespace {

// Appends `items` to `menu`, each command numbered next in `commandIds`; sub-menus are built
// first and handed to their parent. `budget` counts down the entries still allowed.
bool AppendMenuItems(HMENU menu, std::vector<CMenuXML::CItem>& items, int depth,
                     std::size_t& budget, std::vector<UINT64>& commandIds) {
    if (depth > kMaxMenuDepth || items.size() > budget) {
        return false;
    }
    budget -= items.size();
    for (CMenuXML::CItem& item : items) {
        const WCHAR* text = item.text.GetString();
        if ((item.flags & MF_POPUP) == 0) {
            commandIds.push_back(item.id);
            if (!AppendMenuW(menu, item.flags, commandIds.size(), text)) {
                return false;
            }
            continue;
        }
        item.menu = CreatePopupMenu();
        if (item.menu == nullptr) {
            return false;
        }
        if (!AppendMenuItems(item.menu, item.items, depth + 1, budget, commandIds) ||
            !AppendMenuW(menu, item.flags, reinterpret_cast<UINT_PTR>(item.menu), text)) {
            // Not handed to the parent: this menu is the only owner left.
            DestroyMenu(item.menu);
            item.menu = nullptr;
            return false;
        }
    }
    return true;
}

}  // namespace

bool CMenuXML::CItem::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"flags", NODE_ATTRIBUTE, flags, 0);
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, 0);
    node.ExchangeField(u"text", NODE_ATTRIBUTE, text, CString());
    return node.ExchangeList(u"item", items);
}

bool CMenuXML::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"flags", NODE_ATTRIBUTE, flags, 0);
    node.ExchangeField(u"x", NODE_ATTRIBUTE, x, 0);
    node.ExchangeField(u"y", NODE_ATTRIBUTE, y, 0);
    return node.ExchangeList(u"item", items);
}

UINT64 CMenuXML::CommandId(UINT command) const {
    return command >= 1 && command <= m_commandIds.size() ? m_commandIds[command - 1] : 0;
}

bool BuildPopupMenu(CMenuXML& record) {
    record.menu.DestroyMenu();
    record.m_commandIds.clear();
    if (!record.menu.CreatePopupMenu()) {
        return false;
    }
    std::size_t budget = kMaxMenuItems;
    if (!AppendMenuItems(record.menu.m_hMenu, record.items, 1, budget, record.m_commandIds)) {
        // Destroys every sub-menu already appended with it.
        record.menu.DestroyMenu();
        record.m_commandIds.clear();
        return false;
    }
    return true;
}

bool LoadMenuXml(const CString& xml, CMenuXML& record) {
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(xml, false)) {
        return false;
    }
    CXMLSerializeNode root = document.GetChild(u"menu", NODE_ELEMENT, false);
    return root.ExchangeObject(record);
}
