// What nearly every test translation unit includes: the test framework, the standard library's
// heavy headers and the platform's text and COM basics. Precompiled once for all tests.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/types.h"
#include "platform/text/cstring.h"
