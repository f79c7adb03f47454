// The render thread: paces frames on the render engine's reference clock and, for each frame,
// under the render lock, advances everything that depends on time and has the engine compose and
// present the frame. The main dialog owns exactly one.
#pragma once

#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"

class CHaldorDlg;

class CVideoThread {
public:
    explicit CVideoThread(CHaldorDlg* owner);
    ~CVideoThread();
    CVideoThread(const CVideoThread&) = delete;
    CVideoThread& operator=(const CVideoThread&) = delete;

    CHaldorDlg* m_owner;
};
