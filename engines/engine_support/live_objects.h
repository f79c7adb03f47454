// The objects of an engine stand-in that are alive: each registers itself when it is made and
// leaves when it is destroyed, so a test can check that nothing is left after an unload or a
// teardown, and name what is. Thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class LiveObjectRegistry {
public:
    void Add(const void* object, std::string kind);
    void Remove(const void* object);

    std::size_t Count() const;
    // "kind" of every live object, sorted, for a failing test to print.
    std::vector<std::string> Describe() const;

private:
    mutable std::mutex lock_;
    std::map<const void*, std::string> objects_;
};

// Registers its owner for its own lifetime; a member of every engine object.
class LiveObjectToken {
public:
    LiveObjectToken(LiveObjectRegistry& registry, const void* object, std::string kind);
    ~LiveObjectToken();
    LiveObjectToken(const LiveObjectToken&) = delete;
    LiveObjectToken& operator=(const LiveObjectToken&) = delete;

private:
    LiveObjectRegistry& registry_;
    const void* object_;
};
