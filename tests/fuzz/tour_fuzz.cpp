// Fuzz target: the tour, run as `tour` runs it headless, on a stream of
// keys and mouse items that reaches every page of its menu and the editor
// it runs as a child program (EXEC), there too into the name editor.
//
// The first byte says how: bit 0 ends the stream with closing keys (Esc
// enough times to back out of any page, the editor and the name editor
// included); bit 1 runs without a mouse driver; bit 2 gives the machine
// 128 + the second byte KB of memory instead of 640; bit 3 puts the
// built-in Team.cfg in the start folder; bit 4 a folder with a file in it,
// for the directory page.  The other bytes are the stream: a byte below E0h
// picks one of the keys and mouse items of the table below; a byte from E0h
// to EFh moves the mouse to the pixel its next two bytes scale to; a byte
// from F0h on makes the next two bytes a BIOS key of any scan code and
// character.  What must hold:
//   - the run ends: once no key can come, within a bounded number of
//     frames, looks at the keyboard and at the mouse (a hang would loop
//     without bound: it fails here rather than by the fuzzer's timeout);
//   - with the closing keys, the tour ends before the keys run out;
//   - with 640 KB the run ends with status 0 and says nothing on the
//     console (but for the editor's fatal error when there is no Team.cfg
//     to read); with less, status 0, or 1 and a message on the console;
//   - the start folder holds what it held, and Team.cfg (the editor saves
//     it) and nothing else: no swap file and no temporary file left, and
//     nothing appears beside it; the folder's file is untouched;
//   - a Team.cfg the editor saved is one the editor may save
//     (fuzz::check_saved_ratings).
#include "fuzz/fuzz_support.h"
#include "host/one_line.h"

namespace {

using host::KeyItem;

// The tour's letters and Esc, the editor's keys, and the mouse over the
// menu's five buttons with its buttons.
const std::vector<KeyItem>& table() {
  static const std::vector<KeyItem> keys = [] {
    std::string error;
    const auto k = host::parse_keys(
        "mdgnbMDGNB {Esc}{Esc}{Enter}"
        "{Up}{Down}{Left}{Right}{Up}{Down}{Left}{Right}{F2}{Backspace}{Del}{Home}{End}{Tab}{Ins}{F1}"
        "sSaZx1\xC3\xA4\xC3\x9F{{~"
        "{Move:160,62}{Move:160,88}{Move:160,114}{Move:160,140}{Move:160,166}{Move:10,10}"
        "{LeftDown}{LeftUp}{LeftDown}{LeftUp}{RightDown}{RightUp}{MiddleDown}{MiddleUp}",
        error);
    if (!k) fuzz::fail("the tour's key table: " + error);
    return *k;
  }();
  return keys;
}

std::vector<KeyItem> decode(const std::uint8_t* p, std::size_t n, std::size_t max_items) {
  std::vector<KeyItem> items;
  for (std::size_t i = 0; i < n && items.size() < max_items; ++i) {
    if (p[i] < 0xE0) {
      items.push_back(table()[p[i] % table().size()]);
    } else if (p[i] < 0xF0) {
      KeyItem m;
      m.kind = KeyItem::Kind::kMove;
      m.x = (i + 1 < n ? p[i + 1] : 0) * machine::vga::kWidth / 256;
      m.y = (i + 2 < n ? p[i + 2] : 0) * machine::vga::kHeight / 256;
      items.push_back(m);
      i += 2;
    } else {
      KeyItem k;
      k.scan = i + 1 < n ? p[i + 1] : 0;
      k.character = i + 2 < n ? p[i + 2] : 0;
      items.push_back(k);
      i += 2;
    }
  }
  return items;
}

// How long a program may go on once no key can come: its way out draws a
// few frames and waits for nothing.  Far beyond what any way out takes, far
// below what a run can reach in a loop that never ends.
constexpr std::uint64_t kAfterTheLastKey = 20000;

// The headless backend, counting what the program does once it has
// reported that no key can come.
class Watched final : public machine::Backend {
 public:
  explicit Watched(std::vector<KeyItem> keys) : inner_(host::make_headless_backend(std::move(keys))) {}

  void present(const machine::Screen& screen) override {
    tick("frames");
    inner_->present(screen);
  }
  machine::Input need_key(bool wait, const machine::Screen& screen) override {
    tick("looks at the keyboard");
    return note(inner_->need_key(wait, screen));
  }
  machine::Input need_mouse(const machine::Screen& screen) override {
    tick("looks at the mouse");
    return note(inner_->need_mouse(screen));
  }
  std::uint64_t now_ns() override { return inner_->now_ns(); }
  void wait_until(std::uint64_t t) override {
    tick("waits");
    inner_->wait_until(t);
  }
  void finish(const machine::Screen& screen) override { inner_->finish(screen); }

  bool closed() const { return closed_; }

 private:
  machine::Input note(machine::Input in) {
    if (in == machine::Input::kClosed) closed_ = true;
    return in;
  }
  void tick(const char* what) {
    if (closed_ && ++after_ > kAfterTheLastKey)
      fuzz::fail(std::string("the run goes on after the last key: ") + std::to_string(kAfterTheLastKey) +
                 " frames, waits and looks at the keyboard or the mouse, the last of them " + what);
  }

  std::unique_ptr<machine::Backend> inner_;
  bool closed_ = false;
  std::uint64_t after_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t how = data[0];
  const bool closing = how & 1;
  const bool mouse = !(how & 2);
  const bool low_memory = how & 4;
  const bool cfg_there = how & 8;
  const bool folder = how & 16;
  std::size_t from = 1;
  unsigned memory_kb = 640;
  if (low_memory && size > 1) memory_kb = 128 + data[from++];

  std::vector<KeyItem> keys = decode(data + from, size - from, 32);
  if (closing)
    for (int i = 0; i < 5; ++i) keys.push_back(fuzz::named_key("{Esc}"));

  const fuzz::Sandbox& box = fuzz::sandbox();
  box.clear();
  fuzz::write_bytes(box / "action.mnu", fuzz::built_archive());
  const fuzz::Bytes before = fuzz::builtin_cfg();
  if (cfg_there) fuzz::write_bytes(box / "Team.cfg", before);
  const fuzz::Bytes note{'k', 'e', 'e', 'p'};
  if (folder) {
    std::filesystem::create_directory(box / "SUB");
    fuzz::write_bytes(box / "SUB" / "NOTE.TXT", note);
  }

  static const bool installed = [] {
    machine::dos::install_programs(programs::all());
    return true;
  }();
  (void)installed;
  auto watched = std::make_unique<Watched>(std::move(keys));
  const Watched& watch = *watched;
  machine::set_backend(std::move(watched));
  std::ostringstream console;
  const int status = host::run_program(
      programs::tour(), {.root = box.start(), .memory_kb = memory_kb, .mouse = mouse, .tail = "", .echo = &console});
  const bool ran_out = watch.closed();
  machine::set_backend(nullptr);

  if (folder) {
    box.check({"action.mnu", "Team.cfg", "SUB"});
    FUZZ_CHECK(fuzz::read_bytes(box / "SUB" / "NOTE.TXT") == note, "the file in the folder changed");
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(box / "SUB")) entries += e.exists();
    FUZZ_CHECK(entries == 1, "written into the folder");
  } else {
    box.check({"action.mnu", "Team.cfg"});
  }
  if (closing) FUZZ_CHECK(!ran_out, "the closing keys did not end the tour");
  if (memory_kb == 640) {
    FUZZ_CHECK(status == 0, "status " + std::to_string(status) + ": " + console.str());
    // The editor started without a Team.cfg stops at once, and says why,
    // each time it is started.
    const std::string said = console.str();
    std::string rest = said;
    if (!cfg_there) {
      static const std::string kNoFile = "Fatal error:Could not open Team.cfg";
      for (std::size_t at; (at = rest.find(kNoFile)) != std::string::npos;) rest.erase(at, kNoFile.size());
      std::erase_if(rest, [](char c) { return c == '\r' || c == '\n'; });
    }
    FUZZ_CHECK(rest.empty(), "the console says: " + host::one_line(said));
  } else {
    FUZZ_CHECK(status == 0 || (status == 1 && !console.str().empty()),
               "status " + std::to_string(status) + " with " + std::to_string(memory_kb) + " KB: " + console.str());
  }
  FUZZ_CHECK(fuzz::read_bytes(box / "action.mnu") == fuzz::built_archive(), "action.mnu changed");
  if (std::filesystem::exists(box / "Team.cfg")) {
    const fuzz::Bytes saved = fuzz::read_bytes(box / "Team.cfg");
    if (!(cfg_there && saved == before)) fuzz::check_saved_ratings(before, saved);
  }
  return 0;
}
