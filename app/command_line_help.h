// What `haldor --help` prints: the switches the program understands, each in a line.
#pragma once

#include <string_view>

// True for an argument that asks for the help text: "--help", "-h" or "/?".
bool AsksForHelp(std::string_view argument);

std::string_view CommandLineHelpText();
