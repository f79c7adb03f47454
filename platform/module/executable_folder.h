// The folder and file name of the running program's executable. The folder is where the files
// installed with the program (its data file and effect lists) are read from.
#pragma once

#include <string>

// The folder in native form without a trailing separator ("/opt/haldor"; the empty text for an
// executable in the root folder). Empty as well when the system cannot tell where the
// executable is.
std::u16string GetExecutableFolder();

// The executable's file name ("haldor"); empty when the system cannot tell. Tests that move the
// folder (executable_folder_testing.h) keep the real name.
std::u16string GetExecutableFileName();
