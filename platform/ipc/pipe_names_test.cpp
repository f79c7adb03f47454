#include "platform/ipc/pipe_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/hresult.h"

namespace {

TEST(PipeNames, ParseTakesTheLocalPipeNameApart) {
    struct Case {
        const WCHAR* path;
        DWORD error;
        const char16_t* name;  // when parsed
    };
    const Case cases[] = {
        {u"\\\\.\\pipe\\Studio", ERROR_SUCCESS, u"studio"},
        {u"\\\\.\\PIPE\\a\\b", ERROR_SUCCESS, u"a\\b"},
        {u"\\\\.\\pipe\\\u00c4x", ERROR_SUCCESS, u"\u00c4x"},  // only ASCII folds
        {u"\\\\.\\pipe\\", ERROR_INVALID_NAME, nullptr},
        {u"\\\\.\\pipe", ERROR_INVALID_NAME, nullptr},
        {u"\\\\.\\pipes\\x", ERROR_INVALID_NAME, nullptr},
        {u"\\\\.", ERROR_INVALID_NAME, nullptr},
        {u"\\.\\pipe\\x", ERROR_INVALID_NAME, nullptr},
        {u"//./pipe/x", ERROR_INVALID_NAME, nullptr},
        {u"\\\\server\\pipe\\x", ERROR_BAD_NETPATH, nullptr},
        {u"\\\\server\\share\\x", ERROR_BAD_NETPATH, nullptr},
        {u"\\\\..\\pipe\\x", ERROR_BAD_NETPATH, nullptr},
        {nullptr, ERROR_INVALID_NAME, nullptr},
    };
    for (const Case& c : cases) {
        std::u16string name = u"unchanged";
        EXPECT_EQ(haldor::ipc::ParsePipeName(c.path, &name), c.error);
        EXPECT_EQ(name, c.name != nullptr ? c.name : u"unchanged");
    }
}

}  // namespace
