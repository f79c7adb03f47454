// A helper program for the child-process test support's own tests.
//   args <a>...        prints each argument on a line of its own
//   echo               copies its standard input to its standard output
//   exit <n> <text>    prints <text> on standard error and exits with <n>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "args") == 0) {
        for (int i = 2; i < argc; ++i) {
            std::printf("%s\n", argv[i]);
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "echo") == 0) {
        char chunk[4096];
        ssize_t got;
        while ((got = read(STDIN_FILENO, chunk, sizeof chunk)) > 0) {
            if (write(STDOUT_FILENO, chunk, static_cast<std::size_t>(got)) != got) {
                return 1;
            }
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "exit") == 0) {
        std::fprintf(stderr, "%s\n", argv[3]);
        return std::atoi(argv[2]);
    }
    std::fputs("usage: child_process_test_helper args|echo|exit ...\n", stderr);
    return 100;
}
