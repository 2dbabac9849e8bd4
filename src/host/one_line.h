// A user's text shown inside a one-line message (common/one_line.h).
#pragma once

#include "common/one_line.h"

namespace host {

using common::one_line;

}  // namespace host
