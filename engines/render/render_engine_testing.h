// Test hooks of the render engine: its call journal and scripted failures, read-back of
// descriptions, values and pictures, device-loss injection, frozen composition, the adapter
// capabilities it answers, the pages of "activex" objects, and the registry of live engine
// objects. Never included by the host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"
#include "engines/render/picture_blend.h"
#include "engines/render/render_engine.h"
#include "engines/render/web_page.h"

namespace render_testing {

// Every live engine and engine object, whichever engine made it.
LiveObjectRegistry& LiveObjects();

// Makes an engine as the class table's factory does, so that a test can register a factory of
// its own that prepares each engine before the host uses it.
HRESULT CreateRenderEngine(IUnknown* outer, REFIID riid, void** out);

class RenderEngineHooks {
public:
    // The hooks of an engine made by this stand-in; null for any other object.
    static std::optional<RenderEngineHooks> Of(IRenderEngine* engine);

    CallJournal& Journal();
    ScriptedFailures& Failures();

    // RenderFrame answers `code` (a device-loss HRESULT) until ResetDevice succeeds.
    void InjectDeviceLoss(HRESULT code);
    // While frozen no composition happens: frame counters stay where they are.
    void FreezeComposition(bool frozen);
    // The capabilities GetIntProperty ("swgfx", "texfilter") and GetTextProperty ("msaacaps")
    // answer.
    void SetCapability(const std::u16string& name, LONG value);
    void SetCapabilityText(const std::u16string& name, const std::u16string& text);
    // What the engine was told through SetBoolProperty / SetInt64Property / SetPairProperty.
    std::optional<LONG> IntProperty(const std::u16string& name);
    std::optional<LONGLONG> Int64Property(const std::u16string& name);
    std::optional<std::pair<LONG, LONG>> PairProperty(const std::u16string& name);
    REFERENCE_TIME FramePeriod();
    REFERENCE_TIME LastDue();

    // The newest live object with this id: its description as XML, one value by path, its last
    // composition (a bitmap's own pixels), and the last picture presented to its window.
    std::optional<std::u16string> Description(const std::u16string& id);
    std::optional<std::u16string> Value(const std::u16string& id, const std::u16string& path);
    std::optional<haldor::render::Picture> Composed(const std::u16string& id);
    std::optional<haldor::render::Picture> Presented(const std::u16string& id);
    // The part of the newest object with this id that the composition it shows drew (the rest
    // was kept from the one before).
    std::optional<haldor::render::PixelRect> ComposedArea(const std::u16string& id);

    // The state the newest object with this id last told the host (0 before any notice).
    std::optional<LPARAM> ObjectState(const std::u16string& id);
    // Has the newest object with this id post its notice with `lParam` (a state, or 0x100/0x101
    // for a screen object's capture events) as the engine would; false when there is no such
    // object.
    bool InjectObjectEvent(const std::u16string& id, LPARAM lParam);

    // "activex" objects: the page of the newest live object with this id. A page function
    // replaces one of the same name; both calls answer false when there is no such page.
    bool SetPageFunction(const std::u16string& id, const std::u16string& name,
                         haldor::render::PageFunction function);
    bool ClearPageFunctions(const std::u16string& id);
    // Where the host sent the page, and the input it forwarded, in order.
    std::optional<std::vector<haldor::render::Navigation>> Navigations(const std::u16string& id);
    std::optional<std::vector<haldor::render::ForwardedMessage>> ForwardedMessages(
        const std::u16string& id);
    // The page calls method `name` of the object attached to the newest object with this id as
    // "ActiveX:External", as a page script's window.external.name(arguments...) would:
    // GetIDsOfNames, then Invoke with DISPATCH_METHOD and the texts as VT_BSTR arguments, with
    // the engine mutex free. `result` may be null. E_INVALIDARG without such an object, E_FAIL
    // with nothing attached, E_NOINTERFACE when what is attached is no IDispatch; otherwise what
    // the lookup or the call answers.
    HRESULT CallExternal(const std::u16string& id, const std::u16string& name,
                         const std::vector<std::u16string>& arguments, VARIANT* result);

private:
    explicit RenderEngineHooks(IRenderEngine* engine) : m_engine(engine) {}
    std::shared_ptr<haldor::render::WebPage> PageOf(const std::u16string& id);
    IRenderEngine* m_engine;
};

}  // namespace render_testing
