// Fuzz target: a damaged action.mnu, loaded as the editor loads it.
//
// The input is the whole archive file.  After MAIN's opening steps (the
// directory, the work memory, the three fonts cut from their sheets, the
// flags, the palette) every entry goes through each loader (LOADCHUNK,
// LOADFIXCHUNK, the PCX decoder with a bounded room), the two full screens
// through the message box, and one frame of the editor is drawn with what
// was loaded.  What must hold:
//   - the archive the build makes loads without a complaint;
//   - a damaged one ends the program only through FATALERROR, with the
//     message naming the entry ("action.mnu: entry N ..."), and status 1;
//   - the chain of DOS memory blocks stays whole at every step, and
//     DONEMEMORY gives back all that INITMEMORY took;
//   - the decoder never writes beyond the room it is given;
//   - every glyph is as tall as its cell, 1 to a cell wide, and free of the
//     sheet's two background colours; every flag lies in the flag block.
#include <string_view>

#include "common/archive_layout.h"
#include "fuzz/fuzz_support.h"
#include "machine/dos.h"
#include "machine/memory.h"

namespace {

namespace mem = machine::memory;
using fuzz::fail;

constexpr std::uint16_t kTop = 640 * 64;

void check_chain(const char* when) {
  std::uint32_t seg = machine::dos::first_mcb();
  for (int blocks = 0; blocks < 0x1000; ++blocks) {
    const auto s = static_cast<std::uint16_t>(seg);
    const std::uint8_t type = mem::read8(mem::make_far(s, 0));
    const std::uint16_t size = mem::read16(mem::make_far(s, 3));
    const std::string at = std::string(when) + ": memory control block at " + std::to_string(seg);
    FUZZ_CHECK(type == 'M' || type == 'Z', at + " has type " + std::to_string(type));
    seg += 1u + size;
    if (type == 'Z') {
      FUZZ_CHECK(seg == kTop, at + ": the last block ends at " + std::to_string(seg));
      return;
    }
    FUZZ_CHECK(seg < kTop, at + ": the chain runs past the top of memory");
  }
  fail(std::string(when) + ": the chain does not end");
}

std::uint16_t largest_free() {
  std::uint16_t seg = 0, largest = 0;
  if (machine::dos::allocate(0xFFFF, seg, largest)) machine::dos::free(seg);
  return largest;
}

void check_font(prog::FARP f, const archive::FontSheet& sheet) {
  const std::string which = "font of entry " + std::to_string(sheet.entry);
  FUZZ_CHECK(f != 0, which);
  prog::FONT font;
  std::memcpy(&font, prog::HOSTPTR(f), sizeof font);
  FUZZ_CHECK(font.x == sheet.cell_w && font.y == sheet.cell_h, which + ": its cell");
  for (int i = 0; i < sheet.glyphs; ++i) {
    prog::BITMAP g;
    std::memcpy(&g, prog::HOSTPTR(font.font) + i * sizeof g, sizeof g);
    const std::string glyph = which + " glyph " + std::to_string(i);
    FUZZ_CHECK(g.y == sheet.cell_h, glyph + ": height " + std::to_string(g.y));
    FUZZ_CHECK(g.x >= 1 && g.x <= sheet.cell_w, glyph + ": width " + std::to_string(g.x));
    FUZZ_CHECK(g.px == prog::FPADD(font.fontpx, static_cast<prog::slong>(i) * sheet.cell_w * sheet.cell_h),
               glyph + ": not in its cell");
    const std::uint8_t* px = prog::HOSTPTR(g.px);
    for (int b = 0; b < g.x * g.y; ++b)
      FUZZ_CHECK(px[b] != sheet.bg_a && px[b] != sheet.bg_b, glyph + ": a background pixel is left");
  }
}

// Every entry through every loader; the decoder into WHERE with a room that
// varies from entry to entry, the rest of WHERE holding a pattern that must
// survive.
void load_every_entry() {
  for (int k = 0; k < archive::kEntries; ++k) {
    const std::string entry = "entry " + std::to_string(k);
    const prog::uint got = prog::LOADCHUNK(k, TRANSFER);
    const prog::FARP fix = prog::LOADFIXCHUNK(k);
    if (fix) {
      const auto len = static_cast<prog::uint>(FILETAB[k].len);
      FUZZ_CHECK(got == len, entry + ": LOADFIXCHUNK read what LOADCHUNK could not");
      FUZZ_CHECK(std::memcmp(prog::HOSTPTR(fix), prog::HOSTPTR(TRANSFER), len) == 0, entry + ": the loads differ");
      prog::DOSFREE(fix);
    }
    check_chain(entry.c_str());
    if (got == 0) continue;
    const prog::slong room = 1 + static_cast<prog::slong>((k * 7919u + got) % 64000u);
    std::uint8_t* where = prog::HOSTPTR(WHERE);
    std::memset(where, 0xA5, 65535);
    const prog::slong written = prog::DECOMPRESSTO(TRANSFER, WHERE, got, room);
    FUZZ_CHECK(written >= -1 && written <= room, entry + ": decoded " + std::to_string(written));
    for (prog::slong b = room; b < 65535; ++b)
      FUZZ_CHECK(where[b] == 0xA5, entry + ": decoded beyond its room of " + std::to_string(room));
  }
}

bool is_damage_message(std::string_view console) {
  constexpr std::string_view kHead = "Fatal error:action.mnu: entry ";
  if (console.substr(0, kHead.size()) != kHead) return false;
  std::string_view rest = console.substr(kHead.size());
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > 2) return false;
  rest.remove_prefix(digits);
  for (std::string_view why : {" is empty", " is too short", " is too long", " lies past the end of the file",
                               " cannot be read", " decodes to more than its buffer holds"})
    if (rest == why) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::Sandbox& box = fuzz::sandbox();
  box.clear();
  fuzz::write_bytes(box / "action.mnu", data, size);
  const bool the_built_one = fuzz::Bytes(data, data + size) == fuzz::built_archive();

  std::ostringstream console;
  machine::set_backend(host::make_headless_backend());
  boot_editor({.root = box.start(), .echo = &console});
  int status = -1;
  try {
    try {
      BIGFILE = prog::OPENFILE(prog::LIT("action.mnu"), 0);
      FUZZ_CHECK(BIGFILE != 0, "the archive does not open");
      prog::FGET(BIGFILE, prog::FP(FILETAB), sizeof FILETAB);
      prog::INITVGA();
      check_chain("before INITMEMORY");
      const std::uint16_t free_before = largest_free();
      prog::INITMEMORY();
      check_chain("after INITMEMORY");
      check_font(FONT1, archive::kFont1);
      check_font(FONT2, archive::kFont2);
      check_font(FONT3, archive::kFont3);
      for (int t = 0; t < archive::kFlagCount; ++t)
        FUZZ_CHECK(TEAMS[t].flag == prog::FPADD(TEAMPX, t * archive::kFlagWidth * archive::kFlagHeight),
                   "flag " + std::to_string(t));
      load_every_entry();
      prog::MESSAGEBOX(archive::kFloodlightPicture, prog::LIT("Nur ein Test\rzwei Zeilen"), 0);
      prog::MESSAGEBOX(archive::kKickOffPicture, prog::LIT("Anpfiff"), 0);
      check_chain("after the message boxes");
      machine::bios::push_key(0x01, 0x1B);  // Esc: one frame of the editor, then out
      prog::TEAMEDIT();
      prog::DONEMEMORY();
      check_chain("after DONEMEMORY");
      FUZZ_CHECK(largest_free() == free_before, "DONEMEMORY does not give back all INITMEMORY took");
    } catch (const machine::bios::NoMoreInput&) {
      prog::EXIT();  // as the loader does when the key wait of a fatal error cannot be answered
    }
  } catch (const machine::dos::Terminated& t) {
    status = t.code;
  }
  machine::set_backend(nullptr);
  const std::string said = console.str();
  if (status == -1) {
    FUZZ_CHECK(said.empty(), "the load went through but the console says: " + said);
  } else {
    FUZZ_CHECK(!the_built_one, "the built archive does not load: " + said);
    FUZZ_CHECK(status == 1, "ended with " + std::to_string(status) + ": " + said);
    FUZZ_CHECK(is_damage_message(said), "ended with the message: " + said);
  }
  box.check({"action.mnu"});
  return 0;
}
