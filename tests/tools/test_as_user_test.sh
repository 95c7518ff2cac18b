#!/usr/bin/env bash
# tools/test-as-user.sh on small build trees of its own, made in a scratch folder that goes
# at the end: a copied or moved tree is refused with advice that works, a second run on a tree
# while the first lives is refused and leaves the first alone, and the giving back gives each
# file its own owner (names with odd bytes too), whoever owns the tree, is not stopped by
# TERM, HUP or INT, and goes on past a step that fails. Only the superuser runs the script;
# for anyone else the test is skipped (77).
#   tests/tools/test_as_user_test.sh SOURCES
set -uo pipefail

src=$(cd "$1" && pwd -P)
script=$src/tools/test-as-user.sh
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: only the superuser runs tools/test-as-user.sh, which gives a tree to another user"
  exit 77
fi
if ! setpriv --reuid=60000 --regid=60000 --clear-groups test -r "$src/Makefile" 2>/dev/null; then
  echo "skipped: the sources $src are closed to other users, and the scratch trees lie outside them"
  exit 77
fi

# The scratch folder. Under ctest it is a folder of the run's, as a test process's is
# (tests/support/base/run_folder.h): made under the run folder's lock, marked with its token
# and locked while this script and what it starts live, so that the run's sweep removes it
# when the script is killed (a time-out); its mark goes last. Elsewhere it lies in TMPDIR.
tmp=${TMPDIR:-/tmp}
run_folder='' scratch='' run_fd='' scratch_fd=''
if [[ ${QUORVANT_TEST_RUN:-} =~ ^qv-run-[0-9a-f]+$ ]] && [ -d "$tmp/$QUORVANT_TEST_RUN" ] &&
   [ ! -L "$tmp/$QUORVANT_TEST_RUN" ] && [ -O "$tmp/$QUORVANT_TEST_RUN" ]; then
  run_folder=$tmp/$QUORVANT_TEST_RUN
  exec {run_fd}<"$run_folder"
  flock "$run_fd"
  if [ -f "$run_folder/mark" ] && [ ! -L "$run_folder/mark" ] && scratch=$(mktemp -d "$run_folder/t-XXXXXX"); then
    exec {scratch_fd}<"$scratch"
    flock "$scratch_fd"
    cp "$run_folder/mark" "$scratch/mark"
  else
    run_folder='' scratch=''
  fi
  exec {run_fd}<&-
fi
if [ -z "$scratch" ]; then
  scratch=$(mktemp -d "$tmp/qv-as-user-test.XXXXXX")
  exec {scratch_fd}</dev/null
fi
chmod 0755 "$scratch"
# The programs this script starts run without the scratch folder's lock ({scratch_fd}<&-):
# only this script holds it, so that its end, however it comes, frees the folder for the
# sweep.
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  if [ -z "$run_folder" ]; then
    rm -rf "$scratch"
    return
  fi
  find "$scratch" -mindepth 1 -maxdepth 1 ! -name mark -exec rm -rf {} + && rm -f "$scratch/mark" && rmdir "$scratch"
  # The last to leave the run folder takes it, as a test process does.
  exec {run_fd}<"$run_folder"
  flock "$run_fd"
  if [ "$(ls -A "$run_folder")" = mark ]; then rm -f "$run_folder/mark" && rmdir "$run_folder"; fi
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
expect() {  # what what-was-seen what-was-wanted
  [ "$2" = "$3" ] || fail "$1: got [$2], wanted [$3]"
}

# The signals between the test and the tests the script runs, open to every user.
signals=$scratch/signals
mkdir -m 0777 "$signals"
# A build tree of the sources with one test, which waits for "release" when asked to.
make_tree() {
  local tree=$1
  mkdir -p "$tree/sub"
  printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\nCMAKE_CACHEFILE_DIR:INTERNAL=%s\n' "$src" "$tree" >"$tree/CMakeCache.txt"
  cat >"$tree/CTestTestfile.cmake" <<EOF
add_test(hold "/bin/sh" "-c" "if [ -e $signals/hold ]; then touch $signals/started; i=0; while [ ! -e $signals/release ] && [ \$i -lt 600 ]; do sleep 0.1; i=\$((i + 1)); done; fi")
EOF
  touch "$tree/sub/plain" "$tree/"$'odd\nname \xe9 *'
  chown 60123:60124 "$tree/"$'odd\nname \xe9 *'
  chown -R 60125:60125 "$tree/sub"
}
owners() { (cd "$1" && find . -printf '%U:%G %p\n' | LC_ALL=C sort); }
# The owners of what the tree held before the runs; what a run made (ctest's Testing folder,
# the lock) must be the tree's owner's.
made=(-e '^[0-9:]* \./Testing' -e '^[0-9:]* \./\.test-as-user\.lock$')
kept_owners() { owners "$1" | grep -av "${made[@]}"; }
check_made() {  # tree what [owner]
  local others
  others=$(owners "$1" | grep -a "${made[@]}" | grep -av "^${3:-0:0} ")
  [ -z "$others" ] || fail "$2: what the run made is not the tree's owner's: $others"
}

tree=$scratch/tree
make_tree "$tree"
before=$(owners "$tree")

# A copy names the tree it was made from; a moved tree names a folder that is gone.
cp -a "$tree" "$scratch/copy"
cp -a "$tree" "$scratch/moved"
sed -i "s|^CMAKE_CACHEFILE_DIR:INTERNAL=.*|CMAKE_CACHEFILE_DIR:INTERNAL=$scratch/gone|" "$scratch/moved/CMakeCache.txt"
for copy in copy moved; do
  copy_before=$(owners "$scratch/$copy")
  out=$("$script" "$scratch/$copy" 1 2>&1 {scratch_fd}<&-)
  expect "$copy: exit" "$?" 2
  [[ $out == *"is a copy or a move"* ]] || fail "$copy: no reason given: $out"
  expect "$copy: owners after" "$(owners "$scratch/$copy")" "$copy_before"
  # The advice, but for its build: the tree is then one that the script takes.
  advice=${out##*build it: }
  advice=${advice% && cmake --build *}
  if [[ $advice != "rm $scratch/$copy/CMakeCache.txt && cmake -S $src -B $scratch/$copy "* ]]; then
    fail "$copy: no advice to configure it anew: $out"
  elif [ "$copy" = copy ]; then
    bash -c "$advice" {scratch_fd}<&- >"$scratch/advice.out" 2>&1 || fail "$copy: the advice fails: $(tail -5 "$scratch/advice.out")"
    expect "$copy: the sources after the advice" \
      "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$scratch/$copy/CMakeCache.txt")" "$src"
    expect "$copy: the tree after the advice" \
      "$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$scratch/$copy/CMakeCache.txt")" "$scratch/$copy"
  fi
done

# Runs the script on the tree in the background, with the PATH given.
start() {
  PATH=$1 "$script" "$tree" 1 >"$scratch/run.out" 2>&1 {scratch_fd}<&- &
  run=$!
  pids+=("$run")
}
wait_for() {
  for _ in $(seq 300); do [ -e "$1" ] && return 0; sleep 0.1; done
  fail "no $1"
  return 1
}

# A chown that takes its time when the script gives the tree back (chown -R -h), so that
# signals can be sent meanwhile.
wrappers=$scratch/wrappers
mkdir "$wrappers"
real_chown=$(command -v chown)
cat >"$wrappers/chown" <<EOF
#!/bin/sh
if [ "\$1 \$2" = "-R -h" ]; then touch $signals/giving; sleep 2; fi
exec $real_chown "\$@"
EOF
chmod 0755 "$wrappers/chown"

touch "$signals/hold"
start "$wrappers:$PATH"
wait_for "$signals/started"
out=$("$script" "$tree" 1 2>&1 {scratch_fd}<&-)
expect "second run: exit" "$?" 2
[[ $out == *"another run"* ]] || fail "second run: no reason given: $out"
kill -0 "$run" 2>/dev/null || fail "the first run ended when the second began"
[ -f "$tree/.test-as-user" ] || fail "the first run's record is gone"
expect "the tree's owner during the first run" "$(stat -c %u "$tree/sub/plain")" "$(sed -n 's/^id=//p' "$tree/.test-as-user")"

touch "$signals/release"
wait_for "$signals/giving" && for signal in TERM HUP INT; do kill -"$signal" "$run"; sleep 0.1; done
wait "$run"
expect "first run: exit (stopped during the giving back?)" "$?" 0
expect "owners after the first run" "$(kept_owners "$tree")" "$before"
check_made "$tree" "after the first run"
[ ! -e "$tree/.test-as-user" ] && [ ! -e "$tree/.test-as-user.owners" ] || fail "the records stay: $(ls -a "$tree")"

# An rm that fails to remove the run's home: the tree is still given back.
rm -f "$signals"/*
real_rm=$(command -v rm)
cat >"$wrappers/rm" <<EOF
#!/bin/sh
case "\$*" in
  "-rf /tmp/qv-user-tests."*) mv "\$2" $scratch/kept-home; exit 1 ;;
esac
exec $real_rm "\$@"
EOF
chmod 0755 "$wrappers/rm"
start "$wrappers:$PATH"
wait "$run"
expect "run with a failing step: exit" "$?" 1
grep -q "removing /tmp/qv-user-tests" "$scratch/run.out" || fail "the failing step is not told: $(cat "$scratch/run.out")"
expect "owners after a failing step" "$(kept_owners "$tree")" "$before"
check_made "$tree" "after a failing step"

# A tree of another user than the superuser, holding a file of the superuser's and one of a
# third user's: each is given back to its own owner, the tree to its own.
other=$scratch/other
make_tree "$other"
touch "$other/superusers"
chown 60126:60127 "$other" "$other/CMakeCache.txt" "$other/CTestTestfile.cmake"
other_before=$(owners "$other")
"$script" "$other" 1 >"$scratch/other.out" 2>&1 {scratch_fd}<&-
expect "a tree of another user: exit" "$?" 0
expect "owners after a run on a tree of another user" "$(kept_owners "$other")" "$other_before"
check_made "$other" "a tree of another user" 60126:60127
if grep -q "not the superuser's record" "$scratch/other.out"; then fail "the record was not trusted: $(cat "$scratch/other.out")"; fi

[ "$failures" -eq 0 ] || exit 1
echo "passed"
