#include "engines/browser/chromium/devtools_message.h"

namespace haldor::chromium {

namespace {

std::string TextOr(const nlohmann::json& object, const char* key, std::string fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>()
                                                       : std::move(fallback);
}

}  // namespace

bool JsonNestsAtMost(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

std::optional<DevToolsMessage> ParseDevToolsMessage(std::string_view text) {
    if (!JsonNestsAtMost(text, kMaxMessageDepth)) {
        return std::nullopt;
    }
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!parsed.is_object()) {
        return std::nullopt;
    }
    DevToolsMessage message;
    message.sessionId = TextOr(parsed, "sessionId", {});
    const auto id = parsed.find("id");
    if (id != parsed.end()) {
        if (!id->is_number_integer()) {
            return std::nullopt;
        }
        message.id = id->get<std::int64_t>();
        const auto error = parsed.find("error");
        if (error != parsed.end()) {
            message.error =
                error->is_object() ? TextOr(*error, "message", "error") : std::string("error");
        }
        const auto result = parsed.find("result");
        if (result != parsed.end() && result->is_object()) {
            message.payload = std::move(*result);
        }
    } else {
        const auto method = parsed.find("method");
        if (method == parsed.end() || !method->is_string()) {
            return std::nullopt;
        }
        message.method = method->get<std::string>();
        const auto params = parsed.find("params");
        if (params != parsed.end() && params->is_object()) {
            message.payload = std::move(*params);
        }
    }
    if (!message.payload.is_object()) {
        message.payload = nlohmann::json::object();
    }
    return message;
}

std::string JsonText(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return {};
    }
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

const nlohmann::json& JsonMember(const nlohmann::json& object, const char* key) {
    static const nlohmann::json kNone = nlohmann::json::object();
    if (!object.is_object()) {
        return kNone;
    }
    const auto found = object.find(key);
    return found != object.end() ? *found : kNone;
}

std::string DevToolsCommandText(std::int64_t id, std::string_view method,
                                const nlohmann::json& params, std::string_view sessionId) {
    nlohmann::json command = {{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty()) {
        command["sessionId"] = sessionId;
    }
    // Texts that are not UTF-8 (a page's broken surrogate, say) are replaced, not thrown over.
    return command.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace haldor::chromium
