// Starting a program as a child process that ends when this process ends, however this process
// ends: a crash or a kill leaves no helper of it running on its own.
//
// The kernel sends the child SIGKILL when the thread that started it ends, not when the process
// does; so children are started from one thread that lives as long as the process, made on
// first use.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace haldor::tied_child {

struct SpawnRequest {
    // arguments[0] is the program: a path; with `searchPath`, a bare name is looked for in PATH.
    std::vector<std::string> arguments;
    bool searchPath = false;
    // "NAME=value" texts that the child's environment has in place of (or besides) this
    // process's variables of those names.
    std::vector<std::string> environment;
    // Descriptor moves made in the child, in order: `first` becomes `second` there (and is no
    // longer closed on exec). Every other descriptor of this process that is closed on exec
    // stays out of the child.
    std::vector<std::pair<int, int>> descriptors;
    // The child leads a process group of its own, so that it and whatever it starts can be
    // ended together (kill of the negated id).
    bool ownProcessGroup = false;
    // The child is tied to the calling thread instead, which must then outlive it: for tests,
    // which start children from their own thread and must not leave a thread of this behind in
    // the process they check.
    bool tiedToCallingThread = false;
};

// Starts the program with this process's environment (and the request's variables) and working
// folder, and the signal mask of the calling thread. The child's id, or -1 with `*error` set to the
// errno of what failed (the program's start included: ENOENT for a missing program, EACCES for one
// that may not be run).
pid_t Spawn(const SpawnRequest& request, int* error);

}  // namespace haldor::tied_child
