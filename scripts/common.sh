# Shared by the scripts in this folder and by CI. To be sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(getconf _NPROCESSORS_ONLN)
build_packages=(g++ make cmake pkgconf libhdf5-dev)

# install_missing PACKAGE...: installs those of the Debian packages that are not there yet. What the
# installer prints goes into a log in the temporary folder, which is shown only when it fails.
install_missing() {
  if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    echo "This system has no apt. If the build fails, install its equivalents of: $*"
    return
  fi
  local package missing=() as_root=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f '${Status}' "$package" 2>/dev/null) == *"ok installed"* ]] ||
      missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0

  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "There is no sudo here. Please run as root: apt-get install ${missing[*]}" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/ostrel-install-XXXXXX.log")
  echo "Installing missing packages${as_root:+ through sudo}: ${missing[*]}; log in $log"
  # This shell, not sudo, writes the log; sudo asks for a password on the terminal.
  if "${as_root[@]}" apt-get update -qq >"$log" 2>&1 &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
    return 0
  fi
  echo "Installing ${missing[*]} failed. The installer printed:" >&2
  cat -- "$log" >&2
  return 1
}

# build_targets TARGET...: builds them in build/, showing what that printed only when it fails.
build_targets() {
  local log
  echo "Building in $root/build ..."
  log=$({ cmake -S "$root" -B "$root/build" &&
    cmake --build "$root/build" -j "$jobs" --target "$@"; } 2>&1) || {
    echo "$log" >&2
    return 1
  }
}
