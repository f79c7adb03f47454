// The container exchanges of CXMLSerializeNode: value lists, counted lists, string maps and record
// maps. Every element of a container is one child element of the owning record's element, all
// under the container's item name, in container order.
//
// Included by serialize_node.h; include that header rather than this one.
#pragma once

#include <utility>

#include "common/xml/serialize_node.h"

// The record that exchanges a map entry's key: the attribute "__map_id" of the entry's element,
// read as the empty key when absent. Its exchange always gives true.
class CXMLSerializeMapStringHelper : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString key;
};

// Hands out the wrappers of a loading container's item elements in container order: the i-th
// child element of the item name on the i-th call, which is what GetChild("name:i") finds, but
// found from the previous one instead of from the first child again. The cursor keeps one
// wrapper, which each call moves to the next item: a wrapper per item of a long list would cost
// more than reading most items does. (Saving appends a new item element for each item, through
// a wrapper of its own: NewItem.)
class CXMLSerializeItemCursor {
public:
    CXMLSerializeItemCursor(const CXMLSerializeNode& owner, const WCHAR* itemName);

    // The next item's wrapper, valid until the next call.
    CXMLSerializeNode& Next();

private:
    const CXMLSerializeNode& m_owner;
    std::u16string_view m_baseName;  // the item name before any ":i"
    CXMLSerializeNode m_item;        // its node is the current item
    bool m_started = false;
};

namespace haldor::xml {

// The most elements one container reads. Documents come from outside, and every element read
// makes an object (for a scene item, a source and a nested scene too): the cap keeps a crafted
// list from making them without end. It stands far above what real lists hold; a scene of 16,000
// items is a very large one.
inline constexpr int kMaxListItems = 100000;

}  // namespace haldor::xml

namespace serialize_list_detail {

// The item elements a read takes: all of them, counted once, unless they are more than the cap.
struct ItemsToRead {
    int count = 0;      // at most kMaxListItems
    bool whole = true;  // false when elements past the cap were left unread
};

// A name that cannot be selected (-1) reads as an empty container.
inline ItemsToRead CountItemsToRead(const CXMLSerializeNode& owner, const WCHAR* itemName) {
    const int count = owner.CountChildren(itemName);
    if (count > haldor::xml::kMaxListItems) {
        return {haldor::xml::kMaxListItems, false};
    }
    return {count > 0 ? count : 0, true};
}

// Saving: a new item element after the owner's others, and its wrapper.
inline CXMLSerializeNode NewItem(const CXMLSerializeNode& owner, const WCHAR* itemName) {
    return owner.GetChild(itemName, NODE_ELEMENT, false);
}

// Exchanges the elements in order until one gives false; an element without its item element
// gives false.
template <class Container, class ExchangeElement>
bool ExchangeItems(const CXMLSerializeNode& owner, const WCHAR* itemName, Container& container,
                   ExchangeElement exchangeElement) {
    bool exchanged = true;
    if (!owner.loading) {
        for (auto element = container.begin(); exchanged && element != container.end();
             ++element) {
            CXMLSerializeNode item = NewItem(owner, itemName);
            exchanged = item.node && exchangeElement(item, *element);
        }
        return exchanged;
    }
    CXMLSerializeItemCursor cursor(owner, itemName);
    for (auto element = container.begin(); exchanged && element != container.end(); ++element) {
        CXMLSerializeNode& item = cursor.Next();
        exchanged = item.node && exchangeElement(item, *element);
    }
    return exchanged;
}

// A counted element is exchanged through its counted record interface when it has one, else
// through the record base it is exchanged as.
template <class Element>
bool ExchangeCountedElement(CXMLSerializeNode& item, Element& element) {
    if constexpr (std::derived_from<Element, IXMLSerializable>) {
        return item.ExchangeCounted(&element);
    } else {
        static_assert(std::derived_from<Element, CXMLSerializable>,
                      "a counted list element needs an ExchangeXml");
        return item.ExchangeObject(element);
    }
}

// Maps: reading clears the map and stores each entry whose value exchanged (a later key
// overwrites an earlier one); writing goes in the map's ascending key order.
template <class Value, class MakeValue, class ExchangeValue>
bool ExchangeEntries(const CXMLSerializeNode& owner, const WCHAR* itemName,
                     std::map<CString, Value>& map, MakeValue& makeValue,
                     ExchangeValue exchangeValue) {
    bool exchanged = true;
    if (owner.loading) {
        CXMLSerializeItemCursor cursor(owner, itemName);
        map.clear();
        const ItemsToRead items = CountItemsToRead(owner, itemName);
        for (int i = 0; exchanged && i < items.count; ++i) {
            CXMLSerializeNode& item = cursor.Next();
            if (!item.node) {
                return false;
            }
            CXMLSerializeMapStringHelper key;
            key.ExchangeXml(item);
            Value value = makeValue();
            exchanged = exchangeValue(item, value);
            if (exchanged) {
                map.insert_or_assign(std::move(key.key), std::move(value));
            }
        }
        return exchanged && items.whole;
    }
    for (auto entry = map.begin(); exchanged && entry != map.end(); ++entry) {
        CXMLSerializeNode item = NewItem(owner, itemName);
        if (!item.node) {
            return false;
        }
        CXMLSerializeMapStringHelper key;
        key.key = entry->first;
        key.ExchangeXml(item);
        exchanged = exchangeValue(item, entry->second);
    }
    return exchanged;
}

}  // namespace serialize_list_detail

template <std::derived_from<CXMLSerializable> Record>
bool CXMLSerializeNode::ExchangeList(const WCHAR* itemName, std::vector<Record>& list) {
    serialize_list_detail::ItemsToRead items;
    if (loading) {
        items = serialize_list_detail::CountItemsToRead(*this, itemName);
        list.resize(static_cast<std::size_t>(items.count));
    }
    return serialize_list_detail::ExchangeItems(
               *this, itemName, list,
               [](CXMLSerializeNode& item, Record& record) { return record.ExchangeXml(item); }) &&
           items.whole;
}

template <std::derived_from<CXMLSerializable> Record>
bool CXMLSerializeNode::ExchangeList(const WCHAR* itemName, std::list<Record>& list) {
    serialize_list_detail::ItemsToRead items;
    if (loading) {
        items = serialize_list_detail::CountItemsToRead(*this, itemName);
        list.clear();
        list.resize(static_cast<std::size_t>(items.count));
    }
    return serialize_list_detail::ExchangeItems(
               *this, itemName, list,
               [](CXMLSerializeNode& item, Record& record) { return record.ExchangeXml(item); }) &&
           items.whole;
}

template <class Element, class MakeElement>
bool CXMLSerializeNode::ExchangeCountedList(const WCHAR* itemName, std::list<ComPtr<Element>>& list,
                                            MakeElement&& makeElement) {
    serialize_list_detail::ItemsToRead items;
    if (loading) {
        list.clear();
        // Counted once: making the objects does not touch the document.
        items = serialize_list_detail::CountItemsToRead(*this, itemName);
        for (int i = 0; i < items.count; ++i) {
            ComPtr<Element> element;
            const HRESULT hr = makeElement(element);
            if (FAILED(hr) || element == nullptr) {
                // A list with some of its objects would silently lose the others; report the
                // loss instead.
                list.clear();
                return false;
            }
            list.push_back(std::move(element));
        }
    }
    return serialize_list_detail::ExchangeItems(
               *this, itemName, list,
               [](CXMLSerializeNode& item, ComPtr<Element>& element) {
                   return serialize_list_detail::ExchangeCountedElement(item, *element);
               }) &&
           items.whole;
}

template <std::derived_from<CXMLSerializable> Record, class MakeValue>
bool CXMLSerializeNode::ExchangeMap(const WCHAR* itemName, std::map<CString, Record>& map,
                                    MakeValue&& makeValue) {
    return serialize_list_detail::ExchangeEntries(
        *this, itemName, map, makeValue,
        [](CXMLSerializeNode& item, Record& value) { return value.ExchangeXml(item); });
}
