// One message of the DevTools protocol as the browser process sends it: the reply to a command
// (its id, its result or its error) or an event (its method and parameters), each possibly
// addressed to one page's session.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace haldor::chromium {

// How deep the browser's messages nest at most; a deeper text is refused before it is parsed,
// so no parse or release of it recurses without bound.
inline constexpr int kMaxMessageDepth = 64;

struct DevToolsMessage {
    std::optional<std::int64_t> id;    // replies only
    std::string method;                // events only
    std::string sessionId;             // empty: the browser itself
    nlohmann::json payload;            // the event's params or the reply's result, an object
    std::optional<std::string> error;  // the reply's error text
};

// True when the JSON text's arrays and objects nest at most `limit` deep; brackets inside
// strings do not count. One pass, judging nothing else.
bool JsonNestsAtMost(std::string_view text, int limit);

// The message in `text`, or none for a text that is not JSON, nests deeper than
// kMaxMessageDepth, or is neither a reply (an integer id) nor an event (a method text).
std::optional<DevToolsMessage> ParseDevToolsMessage(std::string_view text);

// The text under `key` of a JSON object; empty when there is none or it is no text.
std::string JsonText(const nlohmann::json& object, const char* key);
// The value under `key` of a JSON object; an empty object when there is none.
const nlohmann::json& JsonMember(const nlohmann::json& object, const char* key);

// The command text for `method` with `params` (an object) and `id`, addressed to `sessionId`
// unless it is empty.
std::string DevToolsCommandText(std::int64_t id, std::string_view method,
                                const nlohmann::json& params, std::string_view sessionId);

}  // namespace haldor::chromium
