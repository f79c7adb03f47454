// The number readers live with the platform's text facilities, which need them too; product code
// names them by this header.
#pragma once

#include "platform/text/number_parse.h"
