// CImageList: an image list owned by the object (destroyed with it) unless detached.
#pragma once

#include "platform/controls/controls.h"
#include "platform/mfc/cdc.h"

class CImageList {
public:
    HIMAGELIST m_hImageList = nullptr;

    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    virtual ~CImageList() { DeleteImageList(); }

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Attach(HIMAGELIST list) {
        if (m_hImageList != nullptr || list == nullptr) {
            return FALSE;
        }
        m_hImageList = list;
        return TRUE;
    }
    HIMAGELIST Detach() {
        HIMAGELIST list = m_hImageList;
        m_hImageList = nullptr;
        return list;
    }

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
        return Attach(ImageList_Create(cx, cy, flags, initial, grow));
    }
    BOOL DeleteImageList() {
        HIMAGELIST list = Detach();
        return list != nullptr ? ImageList_Destroy(list) : FALSE;
    }

    int Add(HBITMAP image, HBITMAP mask) { return ImageList_Add(m_hImageList, image, mask); }
    int Add(HBITMAP image, COLORREF maskColor) {
        return ImageList_AddMasked(m_hImageList, image, maskColor);
    }
    int Add(HICON icon) { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
    BOOL Draw(CDC* dc, int index, POINT point, UINT style) {
        return dc != nullptr &&
               ImageList_Draw(m_hImageList, index, dc->m_hDC, point.x, point.y, style);
    }
};
