// The layout of the resource archive action.mnu, as the program reads it and
// mkarchive writes it: a directory of 44 entries (a 32-bit position and a
// 32-bit length each, 352 bytes), then the entries' data.
#pragma once

namespace archive {

inline constexpr int kEntries = 44;
inline constexpr int kDirectoryBytes = kEntries * 8;

// The two full-screen pictures (320 x 200 PCX images) the message boxes show.
inline constexpr int kFloodlightPicture = 0;
inline constexpr int kKickOffPicture = 1;

// The editor palette: 256 entries of 6-bit r, g, b, no PCX around it.
inline constexpr int kPaletteEntry = 39;
inline constexpr int kPaletteBytes = 768;

// The flag strip: sixteen flags of 42 x 24 pixels one below the other, in
// the order of the team table.
inline constexpr int kFlagsEntry = 41;
inline constexpr int kFlagWidth = 42;
inline constexpr int kFlagHeight = 24;
inline constexpr int kFlagCount = 16;

// A font sheet: glyphs in cells of cell_w x cell_h, row after row, on two
// background colours that the loader trims away (passed to INITFONT as its
// ev2 and ev1, in that order).
struct FontSheet {
  int entry;
  int cell_w, cell_h;
  int glyphs;
  int bg_a, bg_b;
};
inline constexpr FontSheet kFont1{31, 8, 9, 88, 35, 108};   // the labels and buttons
inline constexpr FontSheet kFont2{25, 10, 11, 58, 1, 2};    // the team names
inline constexpr FontSheet kFont3{36, 18, 14, 82, 1, 2};    // the large font

}  // namespace archive
