// What a result code means, in a few words, for the log and for error lines a user reads.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"

// "unexpected failure" for E_UNEXPECTED; "unknown failure" for a code without a description here.
std::string_view HresultMeaning(HRESULT hr);

// "0x8000FFFF (unexpected failure)": the code in hex and what it means.
std::string HresultText(HRESULT hr);
