// mkarchive ASSETS_DIR OUT_FILE             writes the archive
// mkarchive --pixels ASSETS_DIR OUT_FILE    writes the source image of every picture entry
//                                           (records: entry u8, width u16, height u16,
//                                           then the pixels, little-endian)
// mkarchive --preview ASSETS_DIR OUT_DIR    writes PNG previews of the assets
// mkarchive --icon ASSETS_DIR OUT_DIR       writes the desktop icon, OUT_DIR/SIZExSIZE/apps/teamedit.png
// mkarchive --web-icons ASSETS_DIR OUT_DIR  writes the web page's icons, OUT_DIR/icon-192.png and icon-512.png
#include <iostream>
#include <string>

#include "mkarchive.h"

int main(int argc, char** argv) {
  std::string mode;
  int first = 1;
  if (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0) {
    mode = argv[1];
    first = 2;
  }
  if (argc - first != 2 || (!mode.empty() && mode != "--pixels" && mode != "--preview" && mode != "--icon" &&
                                 mode != "--web-icons")) {
    std::cerr << "usage: mkarchive [--pixels | --preview | --icon | --web-icons] ASSETS_DIR OUT\n";
    return 2;
  }
  try {
    const mk::Assets assets = mk::load_assets(argv[first]);
    const mk::fs::path out = argv[first + 1];
    if (mode == "--preview") {
      mk::write_previews(assets, out);
      return 0;
    }
    if (mode == "--icon") {
      mk::write_icons(assets, out);
      return 0;
    }
    if (mode == "--web-icons") {
      mk::write_web_icons(assets, out);
      return 0;
    }
    const auto entries = mk::build_entries(assets);
    if (mode == "--pixels") {
      std::vector<std::uint8_t> dump;
      for (int n = 0; n < mk::kEntries; ++n) {
        if (!entries[n].image) continue;
        const mk::Image& img = *entries[n].image;
        dump.insert(dump.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(img.w & 0xFF),
                                 static_cast<std::uint8_t>(img.w >> 8), static_cast<std::uint8_t>(img.h & 0xFF),
                                 static_cast<std::uint8_t>(img.h >> 8)});
        dump.insert(dump.end(), img.px.begin(), img.px.end());
      }
      mk::write_file(out, dump);
      return 0;
    }
    mk::write_file(out, mk::archive_bytes(entries));
  } catch (const std::exception& e) {
    std::cerr << "mkarchive: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
