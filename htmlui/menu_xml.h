// Popup menus a page describes in XML:
//
//   <menu flags="0" x="100" y="200">
//     <item id="1" text="Copy"/>
//     <item flags="2048"/>                       (a separator)
//     <item flags="16" text="More"> <item .../> </item>   (a sub-menu)
//   </menu>
//
// read into a record, built into a native popup menu and tracked. The page's command ids are
// 64-bit; the native menu numbers its commands 1, 2, … instead and the record turns the chosen
// number back into the page's id, so an id is answered whole whatever its size.
#pragma once

#include <cstddef>
#include <vector>

#include "common/xml/serialize_node.h"
#include "platform/base/types.h"
#include "platform/mfc/menu.h"
#include "platform/text/cstring.h"

// How deep sub-menus nest, and how many entries a menu holds in all, at most: a page's menu
// must stay something a user can read, and its building cheap.
constexpr int kMaxMenuDepth = 8;
constexpr std::size_t kMaxMenuItems = 1000;

class CMenuXML : public CXMLSerializable {
public:
    class CItem : public CXMLSerializable {
    public:
        bool ExchangeXml(CXMLSerializeNode& node) override;

        UINT flags = 0;  // AppendMenuW flags; MF_POPUP makes a sub-menu of `items`
        UINT64 id = 0;   // the command id answered when chosen
        CString text;
        std::vector<CItem> items;
        // The built sub-menu; owned by the menu it was appended to, so never destroyed here.
        HMENU menu = nullptr;
    };

    bool ExchangeXml(CXMLSerializeNode& node) override;

    std::vector<CItem> items;
    CMenu menu;  // the built popup menu, with its sub-menus; destroyed with the record
    UINT flags = 0;
    INT x = 0;
    INT y = 0;

    // The page's id of a native command number TrackPopupMenu answered; 0 for none.
    UINT64 CommandId(UINT command) const;

private:
    friend bool BuildPopupMenu(CMenuXML& record);
    // The page's ids by native command number - 1.
    std::vector<UINT64> m_commandIds;
};

// Builds the record's native popup menu from its items, sub-menus first. False, with nothing
// left built, when a menu cannot be made or appended to, or the items nest deeper than
// kMaxMenuDepth or number more than kMaxMenuItems.
bool BuildPopupMenu(CMenuXML& record);

// Reads `xml`'s "menu" element into `record`; false for text that is no well-formed XML, has no
// "menu" root or holds an entry that does not read.
bool LoadMenuXml(const CString& xml, CMenuXML& record);
