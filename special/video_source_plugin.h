// What a source hands its properties to when a program the studio drives itself shows the
// source's file (the slide-show program for a presentation). The source keeps its plug-in while
// its engine object lives and deletes it through this base.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CVideoSourcePlugin {
public:
    virtual ~CVideoSourcePlugin() = default;
    // A source property the source's own names do not claim: `value` is read for a set and
    // written for a get (non-zero `get`). HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for a name that is
    // not the plug-in's.
    virtual HRESULT DispatchProperty(const WCHAR* name, CString& value, int get) = 0;

protected:
    CVideoSourcePlugin() = default;
    CVideoSourcePlugin(const CVideoSourcePlugin&) = delete;
    CVideoSourcePlugin& operator=(const CVideoSourcePlugin&) = delete;
};
