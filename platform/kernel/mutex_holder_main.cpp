// Test helper: a second process for the named-mutex tests. Creates the named mutex given as its
// argument, initially owned, prints the last error of that call and holds the mutex until it is
// killed.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/base/hresult.h"
#include "platform/kernel/named_mutex.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kernel_mutex_holder <ascii name>\n", stderr);
        return 2;
    }
    std::u16string name(argv[1], argv[1] + std::char_traits<char>::length(argv[1]));
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    std::printf("%u\n", mutex == nullptr ? 0xFFFFFFFFu : GetLastError());
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}
