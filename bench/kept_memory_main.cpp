// The main of the XML benchmarks.
//
// Fresh memory is costly on the virtual machines these run on: the first touch of every page
// faults, and glibc hands large freed blocks back to the system at once, so every iteration would
// pay again for the text and the document. By default freed memory stays in the process, for
// every benchmark alike, so that the figures measure the code; --trim_freed_memory leaves glibc's
// own policy in place.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <climits>
#include <cstring>

int main(int argc, char** argv) {
    bool trimFreedMemory = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trim_freed_memory") == 0) {
            trimFreedMemory = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (!trimFreedMemory) {
        // Every block from the heap, none mapped on its own, and the heap never shrunk.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
