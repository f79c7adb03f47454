#include "engines/companions/running_games_xml.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "common/xml/xml_dom.h"
#include "engines/engine_support/simulated_games.h"
#include "platform/clock/clock.h"

namespace haldor::companions {
namespace {

std::u16string Number(ULONGLONG value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// A game renders until it freezes, so only a frozen game's last frame lies in the past.
DWORD LastFrameTick(const engines::SimulatedGame& game, DWORD now) {
    return game.frozen ? game.lastFrameTick : now;
}

HRESULT AppendGame(const xml::Node& list, const engines::SimulatedGame& game, DWORD now) {
    xml::Node source;
    if (HRESULT hr = list.AppendElement(u"src", &source); FAILED(hr)) {
        return hr;
    }
    // Sizes are unsigned 32-bit on the list, as the host reads them.
    const std::pair<std::u16string_view, std::u16string> attributes[] = {
        {u"pid", Number(game.pid)},
        {u"handle", Number(game.handle)},
        {u"hwnd", Number(reinterpret_cast<UINT_PTR>(game.window))},
        {u"GapiType", game.graphicsInterface},
        {u"width", Number(static_cast<DWORD>(game.width))},
        {u"height", Number(static_cast<DWORD>(game.height))},
        {u"wndname", game.windowName},
        {u"lastframets", Number(LastFrameTick(game, now))},
    };
    for (const auto& [name, value] : attributes) {
        if (HRESULT hr = source.SetAttribute(name, value); FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT BuildRunningGamesXml(std::u16string* xml) {
    if (xml == nullptr) {
        return E_POINTER;
    }
    try {
        const DWORD now = GetTickCount();
        xml::DocumentPtr document = xml::Document::Create();
        xml::Node list;
        if (HRESULT hr = document->AsNode().AppendElement(u"configuration", &list); FAILED(hr)) {
            return hr;
        }
        for (const engines::SimulatedGame& game : engines::ConnectedSimulatedGames()) {
            if (HRESULT hr = AppendGame(list, game, now); FAILED(hr)) {
                return hr;
            }
        }
        *xml = document->Xml().str();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace haldor::companions
