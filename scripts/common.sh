# Shared by the scripts in this folder and by CI. To be sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(getconf _NPROCESSORS_ONLN)
build_packages=(g++ make cmake pkgconf libhdf5-dev)
# The locks of the package lists, of dpkg and of the downloaded packages. Another package manager,
# such as the updates that a fresh machine runs at first boot, may hold them for minutes.
package_locks=(/var/lib/apt/lists/lock /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock
  /var/cache/apt/archives/lock)
# The list of the locks that the system keeps.
lock_list=/proc/locks
# Seconds that the installs wait in all for those locks, and between two looks at them.
lock_wait=300
lock_poll=1

# lock_holders FILE...: prints a line for each process that holds a lock on one of the FILEs, with
# its command line. Reads the system's list of locks, since a minimal system has no fuser or lsof.
lock_holders() {
  [[ -r $lock_list ]] || return 0
  # "1: POSIX  ADVISORY  WRITE 1234 fe:01:408225 0 EOF" is a lock that process 1234 holds on inode
  # 408225 of device fe:01, in hex; a process that waits for it has a line "1: -> POSIX ...".
  local held='^[0-9]+: +[A-Z]+ +[A-Z]+ +[A-Z]+ +(-?[0-9]+) +([0-9a-f]+):([0-9a-f]+):([0-9]+) '
  local file id line pid command key look locks=()
  local -A named=()
  # The system writes the list a page at a time, counting lines: where a lock before a page goes
  # meanwhile, the page begins a line too late, so that a holder can be missing from one reading,
  # as on a busy machine. What any of three readings lists is held.
  for look in 1 2 3; do
    mapfile -t -O "${#locks[@]}" locks <"$lock_list"
  done
  for file in "$@"; do
    id=$(stat -L -c '%Hd:%Ld:%i' -- "$file" 2>/dev/null) || continue
    for line in "${locks[@]}"; do
      [[ $line =~ $held ]] || continue
      [[ $((16#${BASH_REMATCH[2]})):$((16#${BASH_REMATCH[3]})):${BASH_REMATCH[4]} == "$id" ]] ||
        continue
      pid=${BASH_REMATCH[1]}
      command=
      ((pid <= 0)) || command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || command=
      # A process is named once; those that cannot be seen, once for each file, since they may
      # be several.
      key=$pid
      [[ -n ${command// /} ]] || key="unseen $file"
      [[ -z ${named[$key]-} ]] || continue
      named[$key]=1
      if [[ -n ${command// /} ]]; then
        echo "  process $pid (${command% }) holds $file"
      else
        echo "  a process that cannot be seen from here holds $file"
      fi
    done
  done
}

# apt_get_waiting DEADLINE LOG COMMAND...: runs COMMAND, an apt-get, with its output appended to LOG
# and apt-get's own wait for the dpkg lock set to the seconds left until SECONDS reaches DEADLINE.
# apt-get update gives up at once on a held lock, though, so while another process holds a package
# lock, this waits first, and says so once. It runs COMMAND again if that failed as another process
# took a lock in the meantime: where one still holds it, or where COMMAND said that it could not
# get one, since the other may have let it go by then. COMMAND speaks English for that (LC_ALL=C).
apt_get_waiting() {
  local deadline=$1 log=$2 holders said=
  shift 2
  while :; do
    while holders=$(lock_holders "${package_locks[@]}") && [[ -n $holders ]] &&
      ((SECONDS < deadline)); do
      [[ -n $said ]] || printf 'Waiting up to %d s for the package system, which is in use:\n%s\n' \
        "$((deadline - SECONDS))" "$holders"
      said=1
      sleep "$lock_poll"
    done
    local before
    before=$(stat -c %s -- "$log" 2>/dev/null) || before=0
    "$@" -o DPkg::Lock::Timeout="$((deadline > SECONDS ? deadline - SECONDS : 0))" >>"$log" 2>&1 &&
      return 0
    ((SECONDS < deadline)) || return 1
    holders=$(lock_holders "${package_locks[@]}")
    [[ -n $holders ]] || grep -qE 'Could not get lock|Unable to lock|Unable to acquire' \
      < <(tail -c "+$((before + 1))" -- "$log") || return 1
  done
}

# install_missing PACKAGE...: installs those of the Debian packages that are not there yet. What the
# installer prints goes into a log in the temporary folder, which is shown and kept only when it
# fails.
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
  local log holders started=$SECONDS
  log=$(mktemp "${TMPDIR:-/tmp}/ostrel-install-XXXXXX.log")
  echo "Installing missing packages${as_root:+ through sudo}: ${missing[*]}; log in $log"
  # This shell, not sudo, writes the log; sudo asks for a password on the terminal.
  if apt_get_waiting "$((started + lock_wait))" "$log" "${as_root[@]}" \
    env LC_ALL=C apt-get update -qq &&
    apt_get_waiting "$((started + lock_wait))" "$log" "${as_root[@]}" \
      env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    rm -f -- "$log"
    return 0
  fi
  echo "Installing ${missing[*]} failed. The installer printed:" >&2
  cat -- "$log" >&2
  holders=$(lock_holders "${package_locks[@]}")
  if [[ -n $holders ]]; then
    printf 'After %d s, the package system is still in use:\n%s\n' "$((SECONDS - started))" \
      "$holders" >&2
    echo "Let that finish, or end it, and then run this again." >&2
  fi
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
