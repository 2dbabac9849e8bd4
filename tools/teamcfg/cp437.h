// Code page 437 <-> Unicode for the tool, from the one place that holds the
// table.  Everything in the tool goes through these names, so that moving
// the table only changes the include below.
#pragma once

#include "machine/keys.h"

namespace teamcfg {

using machine::cp437_to_unicode;
using machine::cp437_to_utf8;
using machine::unicode_to_cp437;

}  // namespace teamcfg
