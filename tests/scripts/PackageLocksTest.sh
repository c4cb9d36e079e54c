#!/usr/bin/env bash
# The installs of scripts/common.sh against locks of scratch files, which processes of this test
# hold, and a stand-in apt-get that fails as apt-get does where a lock is held: they wait while a
# lock is held and say so once, name each holder once, also one that cannot be seen, try again
# when another package manager takes a lock in the meantime, or when apt-get, whatever language
# it would speak, said that it could not get one in this try, and give up after lock_wait seconds.
# A holder lets its locks go only once the case has seen what it looks for; each time limit here
# only ends a hang.
# Usage: PackageLocksTest.sh HOLD_LOCKS, the program of tests/support/HoldLocks.cpp.
# shellcheck disable=SC2016 # the commands of in_common expand in its shell
set -euo pipefail
shopt -s extglob
common=$(cd "$(dirname "$0")/../../scripts" && pwd)/common.sh
export hold_locks=$1 scratch locks
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-locks-XXXXXX")
started=()
trap 'kill "${started[@]}" 2>/dev/null || :; rm -rf -- "$scratch"' EXIT
# The seconds after which a holder that was never let go, or a wait that never ends, is a hang.
export hang=60

# hold KIND FILE...: locks the FILEs in a process of its own, which holds them until it is sent
# SIGTERM, and sets holder to its pid. Fails, saying so, where it could not lock them within
# $hang s.
hold() {
  local said='' answer
  exec {answer}< <(exec "$hold_locks" "$1" "$hang" "${@:2}")
  holder=$!
  read -r -t "$hang" -u "$answer" said || :
  exec {answer}<&-
  [[ $said == held ]] || { echo "FAILED: could not lock ${*:2}" && return 1; }
}
declare -f hold >"$scratch/hold.sh"

# The stand-ins, first on the PATH: no package is installed, sudo runs its command, and apt-get
# records each call and fails as apt-get does where another process holds a package lock. It
# speaks English only where LC_ALL, LC_MESSAGES or LANG, the first that is set, is C, as apt-get
# speaks the language of the locale. With the file "takes", another package manager takes the lock
# of the lists just before that call, and holds it until it is let go; with "released", which
# names the commands (update, install) that meet such a lock once, the call fails so, but the other
# lets the lock go before it is looked at; with "fails", which names the commands that fail, each
# of those calls fails for another reason.
mkdir "$scratch/bin"
export PATH=$scratch/bin:$PATH
printf '#!/usr/bin/env bash\nexit 1\n' >"$scratch/bin/dpkg-query"
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$scratch/bin/sudo"
cat >"$scratch/bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
# shellcheck disable=SC2016 # the commands of in_common expand in its shell
set -euo pipefail
source "$scratch/hold.sh"
echo "$*" >>"$locks/calls"
locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}
cannot_lock="E: Could not get lock $locks/lists.lock. It is held by process 1 (apt-get)"
[[ $locale == @(C|C.*|POSIX) ]] ||
  cannot_lock="E: Sperre $locks/lists.lock konnte nicht bezogen werden. Sie wird von Prozess 1 (apt-get) gehalten"
if [[ -e $locks/fails ]] && grep -qx "$1" "$locks/fails"; then
  echo "E: Failed to fetch the package lists"
  exit 100
fi
if [[ -e $locks/released ]] && grep -qx "$1" "$locks/released"; then
  sed -i "/^$1\$/d" "$locks/released"
  echo "$cannot_lock"
  exit 100
fi
if [[ -e $locks/takes ]]; then
  rm -- "$locks/takes"
  hold posix "$locks/lists.lock" || exit 99
  echo "$holder" >"$locks/late-holder"
fi
if ! "$hold_locks" posix 0 "$locks"/{lists,frontend,dpkg,archives}.lock >/dev/null; then
  echo "$cannot_lock"
  echo refused >>"$locks/calls"
  exit 100
fi
STANDIN
chmod +x "$scratch/bin"/*

# fresh NAME: gives the next case package locks of its own, in the folder locks.
fresh() {
  locks=$scratch/$1
  mkdir "$locks"
  touch "$locks"/{lists,frontend,dpkg,archives}.lock "$locks/calls"
}

# start_common COMMANDS: starts COMMANDS in a shell that has sourced common.sh, as the scripts do,
# with the package locks of the case, lock_wait 30 s and a look at them every 0.1 s, and a locale
# that speaks German; stops it after $hang s. What it prints goes to $locks/out.
start_common() {
  TMPDIR=$locks LANG=de_DE.UTF-8 timeout "$hang" bash -c 'set -euo pipefail
    source "$1"
    package_locks=("$locks"/{lists,frontend,dpkg,archives}.lock)
    lock_wait=30 lock_poll=0.1
    eval "$2"' _ "$common" "$1" >"$locks/out" 2>&1 &
  common_shell=$!
}

# seen TEXT: waits until the shell of start_common has printed TEXT, or has ended without it.
seen() {
  until grep -qF -- "$1" "$locks/out"; do
    kill -0 "$common_shell" 2>/dev/null || return 1
    sleep 0.05
  done
}

# end_common: waits for the shell of start_common to end. Sets status, out (what it printed) and
# calls (those of apt-get), with the figures that depend on the time, the log's name and sudo
# written alike.
end_common() {
  status=0
  wait "$common_shell" || status=$?
  out=$(<"$locks/out")
  calls=$(<"$locks/calls")
  out=${out//Waiting up to +([0-9]) s/Waiting up to N s}
  out=${out//After +([0-9]) s/After N s}
  out=${out// through sudo:/:}
  out=${out//ostrel-install-??????.log/LOG}
  calls=${calls//Timeout=+([0-9])/Timeout=N}
}

# in_common COMMANDS: runs COMMANDS as start_common does, and waits for them to end.
in_common() {
  start_common "$1"
  end_common
}

failures=0
# same WHAT EXPECTED SEEN: reports WHAT where SEEN is not EXPECTED.
same() {
  [[ $3 == "$2" ]] && return
  printf 'FAILED: %s\n--- expected:\n%s\n--- seen:\n%s\n\n' "$1" "$2" "$3"
  failures=$((failures + 1))
}

fresh holders
hold posix "$locks/lists.lock" "$locks/dpkg.lock" || exit 1
started+=("$holder")
both=$holder
hold ofd "$locks/frontend.lock" || exit 1
started+=("$holder")
hold ofd "$locks/archives.lock" || exit 1
started+=("$holder")
# A lock of another file on the same device is no package lock.
hold posix "$locks/other.lock" || exit 1
started+=("$holder")
in_common 'lock_holders "${package_locks[@]}"'
same "the holders of the package locks, each once" \
  "  process $both ($hold_locks posix $hang $locks/lists.lock $locks/dpkg.lock) holds $locks/lists.lock
  a process that cannot be seen from here holds $locks/frontend.lock
  a process that cannot be seen from here holds $locks/archives.lock" "$out"
kill "${started[@]}"
started=()

# The system writes its list of locks a page at a time, so that a reading can miss a line where
# other locks come and go meanwhile, as on a busy machine. Here the first reading lacks the lock
# that the holder holds, and every later one lists it. The list is a pipe, so that each reading
# gets what one writer wrote.
fresh missed
hold posix "$locks/lists.lock" || exit 1
started+=("$holder")
read -r major minor inode < <(stat -c '%Hd %Ld %i' "$locks/lists.lock")
mkfifo "$locks/list"
(
  # A reading ends once no writer has the pipe open: each writer leaves it closed for a while, so
  # that the reader sees the end. A later writer may find the reader gone.
  trap '' PIPE
  : >"$locks/list"
  while sleep 0.2; do
    printf '1: POSIX  ADVISORY  WRITE %d %02x:%02x:%d 0 EOF\n' "$holder" "$major" "$minor" "$inode" \
      >"$locks/list" || :
  done
) &
started+=("$!")
in_common 'lock_list=$locks/list; lock_holders "${package_locks[@]}"'
same "the holder, named where a reading of the list of locks missed it" \
  "  process $holder ($hold_locks posix $hang $locks/lists.lock) holds $locks/lists.lock" "$out"
kill "${started[@]}"
started=()

fresh waits
hold posix "$locks/lists.lock" || exit 1
started+=("$holder")
start_common 'apt_get_waiting "$((SECONDS + lock_wait))" "$locks/log" apt-get update -qq'
seen "holds $locks/lists.lock" || :
kill "$holder"
started=()
end_common
same "the status after a wait" 0 "$status"
same "the wait, told once" "Waiting up to N s for the package system, which is in use:
  process $holder ($hold_locks posix $hang $locks/lists.lock) holds $locks/lists.lock" "$out"
same "the calls after a wait: none while the lock is held" \
  "update -qq -o DPkg::Lock::Timeout=N" "$calls"

fresh takes
touch "$locks/takes"
start_common 'install_missing libfoo-dev'
seen "holds $locks/lists.lock" || :
[[ ! -s $locks/late-holder ]] || kill "$(<"$locks/late-holder")"
end_common
same "the status after a lock taken just before the installer's try" 0 "$status"
same "the calls: the try again, after the lock is let go" "update -qq -o DPkg::Lock::Timeout=N
refused
update -qq -o DPkg::Lock::Timeout=N
install -y -qq --no-install-recommends libfoo-dev -o DPkg::Lock::Timeout=N" "$calls"
same "what the install told" "Installing missing packages: libfoo-dev; log in $locks/LOG
Waiting up to N s for the package system, which is in use:
  process $(<"$locks/late-holder") ($hold_locks posix $hang $locks/lists.lock) holds $locks/lists.lock" \
  "$out"

fresh released
printf 'update\ninstall\n' >"$locks/released"
in_common 'install_missing libfoo-dev'
same "the status after locks let go before they are looked at" 0 "$status"
same "the calls: each tried again, since the installer could not get a lock" \
  "update -qq -o DPkg::Lock::Timeout=N
update -qq -o DPkg::Lock::Timeout=N
install -y -qq --no-install-recommends libfoo-dev -o DPkg::Lock::Timeout=N
install -y -qq --no-install-recommends libfoo-dev -o DPkg::Lock::Timeout=N" "$calls"
same "the installer's logs left after a success: none" "" "$(cd "$locks" && shopt -s nullglob && echo ostrel-install-*.log)"

fresh gives-up
hold posix "$locks/frontend.lock" || exit 1
started+=("$holder")
in_common 'lock_wait=1; install_missing libfoo-dev'
same "the status after a lock held longer than lock_wait" 1 "$status"
same "the calls: one, when the time is up" "update -qq -o DPkg::Lock::Timeout=N
refused" "$calls"
same "the end of what the install told" "Installing libfoo-dev failed. The installer printed:
E: Could not get lock $locks/lists.lock. It is held by process 1 (apt-get)
After N s, the package system is still in use:
  process $holder ($hold_locks posix $hang $locks/frontend.lock) holds $locks/frontend.lock
Let that finish, or end it, and then run this again." "Installing${out#*$'\n'Installing}"
kill "$holder"
started=()

fresh fails
printf 'update\n' >"$locks/fails"
in_common 'install_missing libfoo-dev'
same "the status after a failure without a lock" 1 "$status"
same "the calls: no try again without a lock" "update -qq -o DPkg::Lock::Timeout=N" "$calls"
same "what the install told" "Installing missing packages: libfoo-dev; log in $locks/LOG
Installing libfoo-dev failed. The installer printed:
E: Failed to fetch the package lists" "$out"
same "the installer's log left after a failure: its own" 1 "$(cd "$locks" && shopt -s nullglob && echo ostrel-install-*.log | wc -w)"

# A lock met in an earlier try of the same log does not make a later failure a reason to try again.
fresh fails-later
echo update >"$locks/released"
echo install >"$locks/fails"
in_common 'lock_wait=3; install_missing libfoo-dev'
same "the status after a lock let go, and then a failure without a lock" 1 "$status"
same "the calls: no try again of the install" "update -qq -o DPkg::Lock::Timeout=N
update -qq -o DPkg::Lock::Timeout=N
install -y -qq --no-install-recommends libfoo-dev -o DPkg::Lock::Timeout=N" "$calls"

((failures == 0))
