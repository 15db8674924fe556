# Shared by the scripts in this folder, which all work from the top of the tree.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${QX_JOBS:-$(nproc)}

# Lets checkouts in different places share one compiler cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1

# need COMMAND_OR_FILE:PACKAGE...  Installs the Debian packages whose command or file is missing.
need() {
  local item missing=() as_root=()
  for item in "$@"; do
    command -v "${item%%:*}" >/dev/null || [[ -e ${item%%:*} ]] || missing+=("${item##*:}")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || as_root=(sudo)
  echo "Installing ${missing[*]}" >&2
  if ! { "${as_root[@]}" apt-get update -qq &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >&2; then
    echo "Please install these packages and try again: ${missing[*]}" >&2
    return 1
  fi
}

need_build_tools() {
  need g++:g++ cmake:cmake ninja:ninja-build ccache:ccache \
    /usr/include/gtest/gtest.h:libgtest-dev /usr/include/gmock/gmock.h:libgmock-dev
}

# The build directory of a preset.
build_dir() { [[ $1 == release ]] && echo build || echo "build/$1"; }

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  cmake --build "$(build_dir "$preset")" -j "$jobs" ${1:+--target} "$@" >&2
}
