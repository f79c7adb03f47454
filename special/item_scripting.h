// The scripting connection of a source whose engine object hosts a control: a movie's player
// control has its call events answered by a CVideoItemFlashCB, a web-browser control's page gets
// a CVideoItemWebBrowserCB as "ActiveX:External". The source keeps the connection while its
// engine object lives; ending it disconnects the objects and lets them forget the source.
//
// Sources of the kind that hosts such controls are refused when their engine object is built, so
// only the controls tests make connect today.
#pragma once

#include <memory>

#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_points.h"
#include "platform/com/dispatch.h"
#include "platform/text/cstring.h"

class CVideoSource;
class CVideoItemFlashCB;
class CVideoItemWebBrowserCB;

namespace haldor::special {

class ItemScripting {
public:
    // Connects `control`, the control hosted for `source`: a player control (one whose
    // connection points include the player's events) gets a call sink advised to those events;
    // a web-browser control gets the page object, attached to the source's engine object as
    // "ActiveX:External". E_NOINTERFACE for any other control, E_UNEXPECTED for a web-browser
    // control without an engine object; the failing step's result otherwise.
    static HRESULT Connect(CVideoSource& source, IUnknown* control,
                           std::unique_ptr<ItemScripting>& connection);
    // Disconnects: the sink is unadvised, the page object detached from the engine object, and
    // both forget the source.
    ~ItemScripting();
    ItemScripting(const ItemScripting&) = delete;
    ItemScripting& operator=(const ItemScripting&) = delete;

    // Calls a function of the movie ("CallFunction" with the invoke request); S_FALSE without a
    // player control.
    HRESULT CallFunction(const CString& request);

private:
    ItemScripting() = default;

    ComPtr<IDispatch> m_player;
    ComPtr<IConnectionPoint> m_playerEvents;
    DWORD m_cookie = 0;
    ComPtr<CVideoItemFlashCB> m_flashCallback;
    ComPtr<IRenderObject> m_pageHost;  // the engine object the page object is attached to
    ComPtr<CVideoItemWebBrowserCB> m_pageCallback;
};

}  // namespace haldor::special

// Calls a function of the source's movie with the invoke request; the answer is not wanted, and
// a source without a movie ignores it.
void CallFlashFunction(CVideoSource& source, const CString& request);
