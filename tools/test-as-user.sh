#!/usr/bin/env bash
# Runs the tests of a build tree again as a user whom access rights bind, for a run as the
# superuser (whom they do not): a user and group id that no account has. That user is
# given the build tree for the run (and it is given back after) and a temporary folder of
# its own, its HOME and TMPDIR. Where it cannot reach the sources (they lie below a folder
# closed to others, such as /root), the run happens in a mount namespace of its own in which
# the closed folder is covered by an open one that holds only the way to the sources.
#
# Only a build tree of these sources is taken: one whose CMakeCache.txt names them and was
# written in that tree (a copied or moved tree's tests would run the original's programs),
# never / nor the sources themselves nor a folder that holds them. One run at a time: a run
# holds the kernel's lock on BUILD/.test-as-user.lock, and a second run on the tree while it
# lives is refused. Before the tree is given away, the owner of each of its files is written
# to BUILD/.test-as-user.owners (kept the superuser's) and the tree's own to
# BUILD/.test-as-user; the giving back gives each file its own owner again and removes both:
# a run after one that was killed gives the tree back as it was before that one, and first
# ends the tests the killed run left running. On TERM, HUP or INT the tests (the whole ctest
# session) end before the tree is given back; once the giving back has begun, those signals
# are ignored and a failed step of it does not keep the next from being done.
#   tools/test-as-user.sh BUILD [JOBS]
set -euo pipefail

refuse() {
  echo "test-as-user: $*" >&2
  exit 2
}

[ $# -ge 1 ] || refuse "usage: tools/test-as-user.sh BUILD [JOBS]"
jobs=${2:-$(nproc)}
if [ "$(id -u)" -ne 0 ]; then
  refuse "only the superuser runs the tests as another user; run ctest as you are"
fi
src=$(cd "$(dirname "$0")/.." && pwd -P)
[ -d "$1" ] || refuse "$1 is no folder"
build=$(cd "$1" && pwd -P)

case $build in
  / | "$src") refuse "$build is no build tree: the tests run in a build tree of $src" ;;
esac
case "$src/" in
  "$build"/*) refuse "$build is no build tree but holds the sources $src" ;;
esac
cache=$build/CMakeCache.txt
if [ ! -f "$cache" ] || [ -L "$cache" ]; then refuse "$build is no build tree: it has no CMakeCache.txt"; fi
made_from=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
# The same folder by device and inode: the sources may be reached by another path.
if [ -z "$made_from" ] || [ "$(stat -L -c %d:%i "$made_from" 2>/dev/null)" != "$(stat -c %d:%i "$src")" ]; then
  refuse "$build is no build tree of $src (its CMakeCache.txt names ${made_from:-no sources})"
fi
# The tree the cache was written in, by device and inode: a copy's or a moved tree's names
# another, whose programs its tests' files (CTestTestfile.cmake) would run.
written_in=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
if [ -z "$written_in" ] || [ "$(stat -L -c %d:%i "$written_in" 2>/dev/null)" != "$(stat -c %d:%i "$build")" ]; then
  # cmake refuses to configure a tree over a cache written in another: it goes first, and the
  # tree is configured anew with the generator and build type the copy's cache names.
  generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
  [[ $generator =~ ^[A-Za-z0-9\ ]+$ ]] || generator=Ninja
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
  [[ $type =~ ^[A-Za-z]*$ ]] || type=
  refuse "$build is a copy or a move of the build tree ${written_in:-its CMakeCache.txt does not name}: give that tree, or configure this one anew and build it: rm $build/CMakeCache.txt && cmake -S $src -B $build -G '$generator'${type:+ -DCMAKE_BUILD_TYPE=$type} && cmake --build $build"
fi

# One run at a time. The lock is held by this shell alone, never by the tests (their session
# is started without it), so that tests a killed run left running do not hold it.
lock=$build/.test-as-user.lock
if [ -L "$lock" ] || { [ -e "$lock" ] && [ ! -f "$lock" ]; }; then refuse "$lock is not a file of this script's"; fi
[ -e "$lock" ] || (set -C && : >"$lock") 2>/dev/null || [ -f "$lock" ] || refuse "cannot make $lock"
exec {lock_fd}<"$lock"
flock -n "$lock_fd" || refuse "another run on $build is under way (it holds $lock): wait for its end"

# The processes of a ctest session, but those that are only waiting to be reaped; with a
# user id, only that user's.
members() {
  ps -e -o pid=,sid=,uid=,stat= | awk -v sid="$1" -v uid="${2:-}" \
    '$2 == sid && (uid == "" || $3 == uid) && $4 !~ /^Z/ { print $1 }'
}
# Ends a ctest session: TERM to all of it, KILL to what is left five seconds later.
end_session() {
  local sid=$1 uid=${2:-} pids
  pids=$(members "$sid" "$uid")
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null || true
  for _ in $(seq 50); do
    pids=$(members "$sid" "$uid")
    [ -n "$pids" ] || return 0
    sleep 0.1
  done
  for _ in $(seq 50); do
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 0.1
    pids=$(members "$sid" "$uid")
    [ -n "$pids" ] || return 0
  done
  echo "test-as-user: processes $pids of the tests' session $sid do not end" >&2
  return 1
}

record=$build/.test-as-user
owners=$build/.test-as-user.owners
owner=
fresh=
if [ -f "$record" ] && [ ! -L "$record" ]; then
  # Left by a run that was killed; the tree's user may have written to it, so each value is
  # taken only in its own shape.
  old_id='' old_home='' old_session=''
  while IFS='=' read -r key value; do
    case $key in
      owner) [[ $value =~ ^[0-9]+:[0-9]+$ ]] && owner=$value ;;
      id) [[ $value =~ ^[0-9]+$ ]] && old_id=$value ;;
      home) [[ $value =~ ^/tmp/qv-user-tests\.[A-Za-z0-9]+$ ]] && old_home=$value ;;
      session) [[ $value =~ ^[0-9]+$ ]] && old_session=$value ;;
    esac
  done <"$record"
  [ -n "$owner" ] || refuse "$record names no owner: give $build back to its owner by hand and remove $record"
  echo "test-as-user: an earlier run of $build was stopped before it gave the tree back to $owner"
  if [ -n "$old_session" ] && [ -n "$old_id" ] && [ -n "$(members "$old_session" "$old_id")" ]; then
    echo "test-as-user: ending the tests that run left running (session $old_session)"
    end_session "$old_session" "$old_id"
  fi
  if [ -n "$old_home" ]; then rm -rf "$old_home"; fi
elif [ -e "$record" ]; then
  refuse "$record is not a file of this script's"
else
  owner=$(stat -c %u:%g "$build")
  fresh=1
fi

# Each file's owner, as "uid:gid path" records ended by a NUL (a name may hold any other
# byte), written whole before the tree is given away and kept the superuser's. The lock is
# the run's own, and goes to the tree's owner with what the run made.
if [ -n "$fresh" ]; then
  next=$(mktemp "$build/.test-as-user.owners.XXXXXX")
  find "$build" -samefile "$lock" -o -printf '%U:%G %p\0' >"$next"
  mv -f "$next" "$owners"
fi

id=60000
while getent passwd "$id" >/dev/null || getent group "$id" >/dev/null; do id=$((id + 1)); done
home=$(mktemp -d /tmp/qv-user-tests.XXXXXX)
session=
# Written whole, under a fresh name then moved in place: the tree may be the test user's.
write_record() {
  local next
  next=$(mktemp "$build/.test-as-user.XXXXXX")
  printf 'owner=%s\nid=%s\nhome=%s\n%s' "$owner" "$id" "$home" "${session:+session=$session$'\n'}" >"$next"
  mv -f "$next" "$record"
}
write_record

# Every file back to the tree's owner, then those that had another their own again. Only the
# owners record of the superuser's is read, through the one descriptor whose owner is checked,
# and before anything is given (the giving of the tree gives the record too); only the files
# a walk of the tree finds (one that follows no link) are given: no name in it leads out of
# the tree.
give_owners_back() {
  local failed=0 entry path record_fd=
  local -A own=()
  if [ ! -L "$owners" ] && [ -f "$owners" ] && exec {record_fd}<"$owners" &&
     [ "$(stat -L -c %u "/dev/fd/$record_fd")" = 0 ] && [ -f "/dev/fd/$record_fd" ]; then
    while IFS= read -r -d '' entry; do
      path=${entry#* }
      [[ ${entry%% *} =~ ^[0-9]+:[0-9]+$ ]] && [ "${entry%% *}" != "$owner" ] && own[$path]=${entry%% *}
    done <&"$record_fd"
  elif [ -e "$owners" ] || [ -L "$owners" ]; then
    echo "test-as-user: $owners is not the superuser's record: every file goes to $owner" >&2
  fi
  if [ -n "$record_fd" ]; then exec {record_fd}<&-; fi
  chown -R -h "$owner" "$build" || failed=1
  if [ "${#own[@]}" -gt 0 ]; then
    while IFS= read -r -d '' path; do
      if [ -n "${own[$path]+set}" ]; then chown -h "${own[$path]}" -- "$path" || failed=1; fi
    done < <(find "$build" -print0)
  fi
  return "$failed"
}

# Once begun, nothing stops the giving back, and each step is tried whatever became of the
# one before; the records stay for the next run when the tree was not given back whole.
given_back=
give_back() {
  [ -z "$given_back" ] || return 0
  given_back=1
  trap '' TERM HUP INT
  set +e
  local failed=
  if [ -n "$session" ]; then end_session "$session" || failed="$failed, ending the tests"; fi
  rm -rf "$home" || failed="$failed, removing $home"
  if give_owners_back; then
    rm -f "$record" "$owners" || failed="$failed, removing $record"
  else
    failed="$failed, giving the files back ($record is kept for the next run)"
  fi
  [ -n "$failed" ] || return 0
  echo "test-as-user: giving $build back failed at:${failed#,}" >&2
  return 1
}
on_exit() {
  local code=$?
  trap '' TERM HUP INT
  give_back || [ "$code" -ne 0 ] || code=1
  exit "$code"
}
stop() {
  trap '' TERM HUP INT
  echo "test-as-user: $1: ending the tests, giving $build back to $owner" >&2
  give_back || true
  exit "$2"
}
trap on_exit EXIT
trap 'stop TERM 143' TERM
trap 'stop HUP 129' HUP
trap 'stop INT 130' INT

mkdir -m 0700 "$home/runtime"
kept_owners=
if [ -f "$owners" ] && [ ! -L "$owners" ] && [ "$(stat -c %u "$owners")" = 0 ]; then kept_owners=1; fi
chown -R "$id:$id" "$home" "$build"
chown 0:0 "$lock"
if [ -n "$kept_owners" ]; then chown 0:0 "$owners"; fi

as_user=(setpriv --reuid="$id" --regid="$id" --clear-groups
         env HOME="$home" TMPDIR="$home" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen)
reaches() { "${as_user[@]}" sh -c 'cd "$1" && test -r Makefile' sh "$1" 2>/dev/null; }

echo "test-as-user: the tests of $build as user and group $id"
run_tests=(sh -c 'cd "$1" && shift && exec "$@"' sh "$build" "${as_user[@]}"
           ctest --output-on-failure -j "$jobs")
if ! reaches "$src"; then
  # The first folder on the way to the sources that the user cannot pass.
  closed=/
  IFS=/ read -r -a parts <<<"${src#/}"
  for part in "${parts[@]}"; do
    closed=${closed%/}/$part
    "${as_user[@]}" sh -c 'cd "$1"' sh "$closed" 2>/dev/null || break
  done
  if [ "$closed" = "$src" ]; then
    echo "test-as-user: $src itself is closed to others (mode $(stat -c %a "$src")): open it to run the tests as user $id" >&2
    exit 1
  fi
  case "$build/" in
    "$src"/*) ;;
    *) echo "test-as-user: $src cannot be reached by user $id, and $build lies outside it" >&2; exit 1 ;;
  esac
  echo "test-as-user: $closed is closed to user $id: the run covers it in a mount namespace of its own"
  # The sources are held at a stage in the run's own folder while the closed folder is
  # covered, and the stage goes once they are bound back in place.
  run_tests=(unshare --mount --propagation private sh -euc '
    src=$1 closed=$2 stage=$3/stage
    shift 3
    mkdir "$stage"
    mount --bind "$src" "$stage"
    mount -t tmpfs -o mode=0755 quorvant-tests "$closed"
    mkdir -p "$src"
    mount --bind "$stage" "$src"
    umount "$stage"
    rmdir "$stage"
    exec "$@"' sh "$src" "$closed" "$home" "${run_tests[@]}")
fi

# In a session of its own, so that all the tests started can be ended together.
setsid "${run_tests[@]}" {lock_fd}<&- &
session=$!
write_record
status=0
wait "$session" || status=$?
# What the tests left running in the session goes too.
end_session "$session" "$id" || status=1
session=
exit "$status"
