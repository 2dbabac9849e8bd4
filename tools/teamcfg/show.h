// The table `teamcfg show` prints, for the tool and for the web page's
// preview of a linked team set.
#pragma once

#include <string>

#include "table.h"

namespace teamcfg {

// Number, name, the six ratings under the editor's labels and the total of
// each team, in 80 columns.
std::string show_table(const Table& table);

}  // namespace teamcfg
