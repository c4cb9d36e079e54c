#!/usr/bin/env bash
# The installs of scripts/common.sh against locks of scratch files, which processes of this test
# hold, and a stand-in apt-get that fails as apt-get does where a lock is held: they wait while a
# lock is held and say so once, name each holder once, also one that cannot be seen, try again
# when another package manager takes a lock in the meantime, and give up after lock_wait seconds.
# Usage: PackageLocksTest.sh HOLD_LOCKS, the program of tests/support/HoldLocks.cpp.
# shellcheck disable=SC2016 # the commands of in_common expand in its shell
set -euo pipefail
common=$(cd "$(dirname "$0")/../../scripts" && pwd)/common.sh
export hold_locks=$1 scratch locks
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-locks-XXXXXX")
started=()
trap 'kill "${started[@]}" 2>/dev/null || :; rm -rf -- "$scratch"' EXIT

# hold KIND SECONDS FILE...: locks the FILEs in a process of its own, which lets them go after
# SECONDS, and sets holder to its pid. Fails, saying so, where it could not lock them within 5 s.
hold() {
  local said='' answer
  exec {answer}< <(exec "$hold_locks" "$@")
  holder=$!
  read -r -t 5 -u "$answer" said || :
  exec {answer}<&-
  [[ $said == held ]] || { echo "FAILED: could not lock ${*:3}" && return 1; }
}
declare -f hold >"$scratch/hold.sh"

# The stand-ins, first on the PATH: no package is installed, sudo runs its command, and apt-get
# records each call and fails as apt-get does where another process holds a package lock. With
# the file "takes", another package manager takes the lock of the lists just before that call;
# with "released", the call fails so, but the other lets the lock go before it is looked at; with
# "fails", every call fails.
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
if [[ -e $locks/fails ]]; then
  echo "E: Failed to fetch the package lists"
  exit 100
fi
if [[ -e $locks/released ]]; then
  rm -- "$locks/released"
  echo "E: Could not get lock $locks/lists.lock. It is held by process 1 (apt-get)"
  exit 100
fi
if [[ -e $locks/takes ]]; then
  rm -- "$locks/takes"
  hold posix 2 "$locks/lists.lock" || exit 99
  echo "$holder" >"$locks/late-holder"
fi
if ! "$hold_locks" posix 0 "$locks"/{lists,frontend,dpkg,archives}.lock >/dev/null; then
  echo "E: Could not get lock. It is held by another process."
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

# in_common COMMANDS: runs COMMANDS in a shell that has sourced common.sh, as the scripts do, with
# the package locks of the case, lock_wait 3 s and a look at them every 0.1 s; stops it after
# 10 s. Sets status, out (what it printed) and calls (those of apt-get), with the figures that
# depend on the time, the log's name and sudo written alike.
in_common() {
  status=0
  TMPDIR=$locks timeout 10 bash -c 'set -euo pipefail
    source "$1"
    package_locks=("$locks"/{lists,frontend,dpkg,archives}.lock)
    lock_wait=3 lock_poll=0.1
    eval "$2"' _ "$common" "$1" >"$locks/out" 2>&1 || status=$?
  out=$(<"$locks/out")
  calls=$(<"$locks/calls")
  out=${out//Waiting up to [0-9] s/Waiting up to N s}
  out=${out//After [0-9] s/After N s}
  out=${out// through sudo:/:}
  out=${out//ostrel-install-??????.log/LOG}
  calls=${calls//Timeout=[0-9]/Timeout=N}
}

failures=0
# same WHAT EXPECTED SEEN: reports WHAT where SEEN is not EXPECTED.
same() {
  [[ $3 == "$2" ]] && return
  printf 'FAILED: %s\n--- expected:\n%s\n--- seen:\n%s\n\n' "$1" "$2" "$3"
  failures=$((failures + 1))
}

fresh holders
hold posix 5 "$locks/lists.lock" "$locks/dpkg.lock" || exit 1
started+=("$holder")
both=$holder
hold ofd 5 "$locks/frontend.lock" || exit 1
started+=("$holder")
hold ofd 5 "$locks/archives.lock" || exit 1
started+=("$holder")
# A lock of another file on the same device is no package lock.
hold posix 5 "$locks/other.lock" || exit 1
started+=("$holder")
in_common 'lock_holders "${package_locks[@]}"'
same "the holders of the package locks, each once" \
  "  process $both ($hold_locks posix 5 $locks/lists.lock $locks/dpkg.lock) holds $locks/lists.lock
  a process that cannot be seen from here holds $locks/frontend.lock
  a process that cannot be seen from here holds $locks/archives.lock" "$out"

fresh waits
hold posix 0.5 "$locks/lists.lock" || exit 1
in_common 'apt_get_waiting "$((SECONDS + 3))" "$locks/log" apt-get update -qq'
same "the status after a wait" 0 "$status"
same "the wait, told once" "Waiting up to N s for the package system, which is in use:
  process $holder ($hold_locks posix 0.5 $locks/lists.lock) holds $locks/lists.lock" "$out"
same "the calls after a wait: none while the lock is held" \
  "update -qq -o DPkg::Lock::Timeout=N" "$calls"

fresh takes
touch "$locks/takes"
# The other holds the lock for 2 s, well within the time that the install waits, also on a busy
# machine.
in_common 'lock_wait=8; install_missing libfoo-dev'
same "the status after a lock taken just before the installer's try" 0 "$status"
same "the calls: the try again, after the lock is let go" "update -qq -o DPkg::Lock::Timeout=N
refused
update -qq -o DPkg::Lock::Timeout=N
install -y -qq --no-install-recommends libfoo-dev -o DPkg::Lock::Timeout=N" "$calls"
same "what the install told" "Installing missing packages: libfoo-dev; log in $locks/LOG
Waiting up to N s for the package system, which is in use:
  process $(<"$locks/late-holder") ($hold_locks posix 2 $locks/lists.lock) holds $locks/lists.lock" \
  "$out"

fresh released
touch "$locks/released"
in_common 'install_missing libfoo-dev'
same "the status after a lock let go before it is looked at" 0 "$status"
same "the calls: the try again, since the installer could not get a lock" \
  "update -qq -o DPkg::Lock::Timeout=N
update -qq -o DPkg::Lock::Timeout=N
install -y -qq --no-install-recommends libfoo-dev -o DPkg::Lock::Timeout=N" "$calls"

fresh gives-up
hold posix 5 "$locks/frontend.lock" || exit 1
started+=("$holder")
in_common 'lock_wait=1; install_missing libfoo-dev'
same "the status after a lock held longer than lock_wait" 1 "$status"
same "the calls: one, when the time is up" "update -qq -o DPkg::Lock::Timeout=N
refused" "$calls"
same "the end of what the install told" "Installing libfoo-dev failed. The installer printed:
E: Could not get lock. It is held by another process.
After N s, the package system is still in use:
  process $holder ($hold_locks posix 5 $locks/frontend.lock) holds $locks/frontend.lock
Let that finish, or end it, and then run this again." "Installing${out#*$'\n'Installing}"

fresh fails
touch "$locks/fails"
in_common 'install_missing libfoo-dev'
same "the status after a failure without a lock" 1 "$status"
same "the calls: no try again without a lock" "update -qq -o DPkg::Lock::Timeout=N" "$calls"
same "what the install told" "Installing missing packages: libfoo-dev; log in $locks/LOG
Installing libfoo-dev failed. The installer printed:
E: Failed to fetch the package lists" "$out"

((failures == 0))
