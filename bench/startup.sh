#!/usr/bin/env bash
# How long a headless run of the editor takes as a whole process, from the
# spawn to its end, and how much memory it holds at its peak, beside
# /bin/true measured in the same run (so that the machine's speed cancels
# out).  The commands take turns, run after run, and the table gives the
# median of each.  A measurement, not a test.
#
#   usage: startup.sh BUILD_DIR [RUNS [REFERENCE_BUILD_DIR...]]   (default 200 runs)
#
# The run is `teamedit --video=headless --keys='{Esc}' xy` in a folder that
# holds action.mnu: a tail of three characters keeps the built-in teams, and
# Esc quits at once.  Each REFERENCE_BUILD_DIR is measured the same way in
# the same turns (e.g. a build configured without SDL2,
# PKG_CONFIG_LIBDIR=/nonexistent cmake -S . -B build-nosdl ..., or a build of
# an older commit).  Run it on optimised builds (Release).
set -euo pipefail

build=$(cd "${1:?usage: startup.sh BUILD_DIR [RUNS [REFERENCE_BUILD_DIR...]]}" && pwd)
runs=${2:-200}
references=()
for r in "${@:3}"; do references+=("$(cd "$r" && pwd)"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The timer: spawns each command in turn, RUNS rounds, and prints per command
# the median wall time from posix_spawn to wait4 and the median peak RSS that
# wait4 reports for the child.
cat >"$work/timer.cpp" <<'EOF'
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
extern char** environ;
int main(int argc, char** argv) {
  // timer RUNS CMD... ; CMD... ; ...
  const int runs = std::atoi(argv[1]);
  std::vector<std::vector<char*>> cmds(1);
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == ";") { cmds.emplace_back(); continue; }
    cmds.back().push_back(argv[i]);
  }
  for (auto& c : cmds) c.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::vector<double>> ms(cmds.size()), mb(cmds.size());
  for (int r = 0; r < runs; ++r) {
    for (std::size_t k = 0; k < cmds.size(); ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      pid_t pid;
      if (posix_spawn(&pid, cmds[k][0], &quiet, nullptr, cmds[k].data(), environ) != 0) {
        std::perror(cmds[k][0]);
        return 1;
      }
      int status = 0;
      rusage ru{};
      wait4(pid, &status, 0, &ru);
      const auto t1 = std::chrono::steady_clock::now();
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", cmds[k][0], status);
        return 1;
      }
      ms[k].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      mb[k].push_back(ru.ru_maxrss / 1024.0);
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  for (std::size_t k = 0; k < cmds.size(); ++k) std::printf("%.3f %.2f\n", median(ms[k]), median(mb[k]));
}
EOF
"${CXX:-c++}" -O2 -o "$work/timer" "$work/timer.cpp"

mkdir "$work/play"
cp "$build/action.mnu" "$work/play/"
cd "$work/play"
run=(--video=headless '--keys={Esc}' xy)
cmds=(/bin/true ";" "$build/teamedit" "${run[@]}")
for r in "${references[@]}"; do cmds+=(";" "$r/teamedit" "${run[@]}"); done
mapfile -t results < <("$work/timer" "$runs" "${cmds[@]}")
[ "${#results[@]}" -eq $((2 + ${#references[@]})) ] || exit 1

read -r true_ms true_mb <<<"${results[0]}"
read -r ms mb <<<"${results[1]}"
echo "headless start-up, median of $runs runs each, taking turns:"
printf '| %-44s | %9s | %11s | %12s |\n' "command" "time" "/bin/true" "peak RSS"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "-----------" "-------------" "--------------"
row() { awk -v n="$1" -v t="$2" -v m="$3" -v tt="$true_ms" \
  'BEGIN { printf "| %-44s | %6.2f ms | %9.1f x | %9.1f MB |\n", n, t, t / tt, m }'; }
row "/bin/true" "$true_ms" "$true_mb"
row "teamedit --video=headless --keys='{Esc}' xy" "$ms" "$mb"
for ((i = 0; i < ${#references[@]}; i++)); do
  read -r ref_ms ref_mb <<<"${results[2 + i]}"
  row "reference: $(basename "${references[i]}")/teamedit" "$ref_ms" "$ref_mb"
done
