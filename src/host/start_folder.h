// The start folder (drive C:) as the host sets it up before the program
// runs: the folder of --folder, or the user's own folder of the desktop
// entry, made on first use; the installed archive laid into it when it holds
// none; and a word on a Team.cfg the editor will not read as it stands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace host {

// The folder data are installed in, found from the running executable:
// ../share/teamedit beside its bin/ (no path is compiled in).
std::filesystem::path installed_data_folder();
// The installed archive as a read-only ACTION.MNU of drive C:, when there
// is one; the start folder's own comes first.
std::optional<machine::OverlayFile> installed_archive();

// The user's own folder: $XDG_DATA_HOME/teamedit, else ~/.local/share/teamedit.
std::optional<std::filesystem::path> user_folder(std::string& error);
// Makes `folder` (and its missing parents, 0700 as the XDG base folders
// are), and gives it a Team.cfg holding the built-in teams when it has
// none.  False and `error` when it cannot.
bool prepare_user_folder(const std::filesystem::path& folder, std::string& error);

// The 736 bytes of the built-in teams, as the editor saves them.
std::string built_in_team_cfg();

// The host entry DOS takes for `name` in `folder`: the name as written,
// else the first in name order that differs from it only in the case of a
// letter, else a hidden one (a dot, then such a name).
std::optional<std::string> entry_for(const std::filesystem::path& folder, std::string_view name);

// One line for a Team.cfg in `folder` that is a regular file of a size
// other than 736 bytes: how long it is, how the editor reads it, and what a
// save writes; nullopt otherwise.
std::optional<std::string> team_cfg_size_note(const std::filesystem::path& folder);

}  // namespace host
