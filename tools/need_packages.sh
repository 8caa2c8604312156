#!/usr/bin/env bash
# The Debian packages the project needs, in one place; sourced by velmora.sh and test.sh.
# Run on its own, it installs those that the machine lacks.

# To build and run the program.
velmora_build_packages=(cmake ninja-build g++)
# Besides those, to run every test: the sanitizer and fuzz compiler, GoogleTest and
# Google Benchmark, the Pascal compiler and disassembler of the compile checks, groff
# for the manual page, time for the benchmarks, git, vim and neovim for the recipes.
velmora_test_packages=(clang libclang-rt-14-dev libgtest-dev libbenchmark-dev fp-compiler binutils groff-base time
                       git vim neovim)

# A build package counts as present when its command is on the path, however installed.
velmora_command_of() {
  case "$1" in
    cmake) echo cmake ;;
    ninja-build) echo ninja ;;
    g++) echo g++ ;;
    *) echo "" ;;
  esac
}

velmora_have_package() {
  local command
  command=$(velmora_command_of "$1")
  if [ -n "$command" ]; then
    command -v "$command" >/dev/null 2>&1
  else
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
  fi
}

# The packages among the arguments that the machine lacks, one a line.
velmora_missing_packages() {
  local pkg
  for pkg in "$@"; do
    velmora_have_package "$pkg" || echo "$pkg"
  done
}

# Installs the packages among the arguments that the machine lacks, with apt-get (through
# sudo for a user other than root). VELMORA_APT_GET names another command to call instead.
# Reports go to standard error, which keeps standard output the program's own.
velmora_install_missing() {
  local need
  mapfile -t need < <(velmora_missing_packages "$@")
  [ ${#need[@]} -eq 0 ] && return 0
  echo "Installing: ${need[*]}" >&2
  local apt=("${VELMORA_APT_GET:-apt-get}")
  if [ -z "${VELMORA_APT_GET:-}" ] && [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "velmora: ${need[*]} missing; install them as root (apt-get install ${need[*]})" >&2
      return 1
    fi
    apt=(sudo apt-get)
  fi
  if [ -z "${VELMORA_APT_GET:-}" ] && ! command -v apt-get >/dev/null 2>&1; then
    echo "velmora: ${need[*]} missing, and there is no apt-get to install them with" >&2
    return 1
  fi
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq "${need[@]}" >&2
}

# Run on its own: "build" installs what building and installing the program needs,
# nothing (or "all") also what the tests need.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-all}" in
    build) velmora_install_missing "${velmora_build_packages[@]}" ;;
    all) velmora_install_missing "${velmora_build_packages[@]}" "${velmora_test_packages[@]}" ;;
    *) echo "usage: tools/need_packages.sh [build|all]" >&2; exit 2 ;;
  esac
fi
