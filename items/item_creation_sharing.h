// The sharing steps of a new item: it takes a source already shown where its device or shared
// source is, or registers its shared source with the owner; and the guard that undoes what a
// creation left behind when it fails.
#pragma once

#include "platform/text/cstring.h"

class CVideoItem;
struct ItemAddRequest;

// Holds a new item until it enters its scene. Without Keep, the item stops using its source,
// a group read for it leaves the presentation's nested scenes, and a shared entry registered
// for it alone is released with its device graph: a failed creation leaves no device running.
class NewItemGuard {
public:
    explicit NewItemGuard(CVideoItem& item) : m_item(item) {}
    ~NewItemGuard();
    NewItemGuard(const NewItemGuard&) = delete;
    NewItemGuard& operator=(const NewItemGuard&) = delete;

    void Keep() { m_kept = true; }
    // The shared entry the creation registered.
    CString registeredId;

private:
    CVideoItem& m_item;
    bool m_kept = false;
};

// The new item takes the source of an item of the owner's presentation that shows the same
// device or shared source (or, with the request's share flag, the source of the same id); its
// own source takes a new id where it merely repeats another's. The first other item of the
// source then hands the new one its pinned settings. A shared source is registered with the
// owner's preloaded sources when it has no entry yet (the id kept in `guard`), and an external
// source seen here first takes the name its description gives.
void ShareOrRegisterSource(CVideoItem& item, const ItemAddRequest& request, NewItemGuard& guard);
