// "help:keys" and "help:functions": the property keys and the functions the program answers,
// listed from the very tables that dispatch them, so that a mistyped name can be told from a
// known one the program does not implement; "help:itemkeys": the property names of a scene item,
// its own and then its source's, from the item's and the source's dispatch tables
// (items/item_key_table.h and sources/source_key_table.h, which say their lines). Read at every
// level, never written.
//
// One line per key: its name, its read level and its write level ("-" for a direction the key
// does not have), and what it holds, separated by tabs. A name ending in "*" is a prefix the key's
// argument follows; "name[:*]" takes an optional ':' and argument. One line per function: its
// name (with "[:*]" for a suffix), its level and what it does.
#pragma once

#include <span>
#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/text/cstring.h"

// The listing keys themselves.
std::span<const KeyRow> KeyListingKeyRows();

// The listing of every key the groups (and the groups they hand keys on to) answer, in their
// order.
CString PropertyKeyListing(std::span<const KeyGroup> groups);
// The listing of every function of the command table, in its order.
CString FunctionListing();
// One line of the key listing, and one of the function listing (`suffixed`: the name takes an
// optional ':' and argument), for tables of their own that list themselves with these.
void AppendKeyListingLine(CString& listing, PropertyKey name, KeyMatch match, UINT readLevel,
                          UINT writeLevel, std::u16string_view description);
void AppendFunctionListingLine(CString& listing, std::u16string_view name, bool suffixed,
                               UINT level, std::u16string_view description);
// The row that serves `key` (lower-cased, without modifiers) the way the groups dispatch it: in
// the first group that takes it; null when that group has no row for it, or no group takes it.
const KeyRow* FindKeyRow(std::span<const KeyGroup> groups, PropertyKey key);
