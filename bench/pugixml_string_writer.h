// pugixml's output gathered in a string, for the yardstick saves of the XML benchmarks.
#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace xml_bench {

class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

}  // namespace xml_bench
