// Code page 437 <-> Unicode for the tool, from the one place that holds the
// table.
#pragma once

#include "common/cp437.h"

namespace teamcfg {

inline char32_t cp437_to_unicode(std::uint8_t c) { return cp437::to_unicode(c); }
inline std::string cp437_to_utf8(std::string_view bytes) { return cp437::to_utf8(bytes); }
inline std::optional<std::uint8_t> unicode_to_cp437(char32_t u) { return cp437::from_unicode(u); }

}  // namespace teamcfg
