// Failures a test scripts into an engine stand-in: "the next two calls of CreateObject on
// objects of type bitmap fail with E_OUTOFMEMORY". The engine asks before doing an operation's
// work and returns the scripted result instead. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"

class ScriptedFailures {
public:
    static constexpr int kAlways = -1;

    // Makes `operation` fail with `result` for the next `times` matching calls (kAlways: until
    // cleared). `object` narrows the rule to one object id or type; empty matches any. Rules are
    // tried in the order they were added.
    void Add(std::string operation, HRESULT result, int times = 1, std::string object = {});

    // The scripted failure for this call, consuming one use of the first rule that matches
    // either the object's id or its type; S_OK when no rule matches.
    HRESULT Take(std::string_view operation, std::string_view objectId = {},
                 std::string_view objectType = {});

    // Whether any rule is left, so that a caller with nothing scripted need not spell what Take
    // would compare.
    bool Any();

    void Clear();

private:
    struct Rule {
        std::string operation;
        std::string object;
        HRESULT result;
        int remaining;  // kAlways or a positive count
    };

    std::mutex lock_;
    std::vector<Rule> rules_;
};
