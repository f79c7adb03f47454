// For the tests of groups, from the scene's side and from the items' side: items placed on a
// scene, where an item shows on the canvas through its group, and item lists as the group
// operations take them. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "items/item_rect_test_support.h"
#include "scenes/scene_test_support.h"

class GroupTest : public SceneUsersTest {
protected:
    CVideoItem* AddPlaced(CVideoPlaceConfig& scene, const RectF& position, INT rotateCanvas = 0) {
        CVideoItem* item = AddItem(scene);
        item->GetPosRect() = position;
        item->GetRotateCanvas() = rotateCanvas;
        return item;
    }

    // Where an item shows on the canvas: through `group` when it is inside that group.
    static RectF Shown(CVideoItem& item, CVideoItem* group) {
        RectF rect = item.GetEffectiveRectEx();
        if (group != nullptr) {
            group->GetSceneSourceBounds(rect);
        }
        return rect;
    }

    // The items' braced ids, comma-separated, with `extra` behind them.
    static CString List(const std::vector<const CVideoItem*>& items, const WCHAR* extra = nullptr) {
        CString list;
        for (const CVideoItem* item : items) {
            list += list.IsEmpty() ? Braced(item->id) : CString(u",") + Braced(item->id);
        }
        if (extra != nullptr) {
            list += extra;
        }
        return list;
    }
};
