// The per-user folder that holds the program's settings and state (the registry database among
// them): $HALDOR_HOME when set, otherwise $XDG_CONFIG_HOME/haldor, otherwise ~/.config/haldor.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace haldor::environment {

// Where the folder is, without touching the file system. An XDG_CONFIG_HOME that is not an
// absolute path is ignored, as the XDG rules say. Empty only when no home folder can be found.
std::string UserFolderPath();

// Creates the folder and any missing parents with mode 0700 (folders that exist keep their
// mode). ERROR_SUCCESS with the path in *folder; ERROR_PATH_NOT_FOUND when there is no home
// folder or a part of the path is not a folder; ERROR_ACCESS_DENIED when it may not be created.
DWORD CreateUserFolder(std::string* folder);

// The user's folder of downloaded files: $XDG_DOWNLOAD_DIR when it is an absolute path, otherwise
// ~/Downloads. Empty only when no home folder can be found. The file system is not touched.
std::string UserDownloadsFolderPath();

}  // namespace haldor::environment
