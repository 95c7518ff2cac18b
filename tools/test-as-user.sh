#!/usr/bin/env bash
# Runs the tests of a build tree again as a user whom access rights bind, for a run as the
# superuser (whom they do not): a user and group id that no account has. That user is
# given the build tree for the run (and it is given back after) and a temporary folder of
# its own, its HOME and TMPDIR. Where it cannot reach the sources (they lie below a folder
# closed to others, such as /root), the run happens in a mount namespace of its own in which
# the closed folder is covered by an open one that holds only the way to the sources.
#   tools/test-as-user.sh BUILD [JOBS]
set -euo pipefail

build=${1:?usage: tools/test-as-user.sh BUILD [JOBS]}
jobs=${2:-$(nproc)}
if [ "$(id -u)" -ne 0 ]; then
  echo "test-as-user: only the superuser runs the tests as another user; run ctest as you are" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd -P)
build=$(cd "$build" && pwd -P)

id=60000
while getent passwd "$id" >/dev/null || getent group "$id" >/dev/null; do id=$((id + 1)); done
owner=$(stat -c %u:%g "$build")
home=$(mktemp -d /tmp/quorvant-user-tests.XXXXXX)
restore() {
  chown -R "$owner" "$build"
  rm -rf "$home"
}
trap restore EXIT
mkdir -m 0700 "$home/runtime"
chown -R "$id:$id" "$home" "$build"

as_user=(setpriv --reuid="$id" --regid="$id" --clear-groups
         env HOME="$home" TMPDIR="$home" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen)
reaches() { "${as_user[@]}" sh -c 'cd "$1" && test -r Makefile' sh "$1" 2>/dev/null; }

echo "test-as-user: the tests of $build as user and group $id"
run_tests=(sh -c 'cd "$1" && shift && exec "$@"' sh "$build" "${as_user[@]}"
           ctest --output-on-failure -j "$jobs")
if reaches "$src"; then
  "${run_tests[@]}"
  exit
fi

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
unshare --mount --propagation private sh -euc '
  src=$1 closed=$2
  shift 2
  stage=$(mktemp -d)
  mount --bind "$src" "$stage"
  mount -t tmpfs -o mode=0755 quorvant-tests "$closed"
  mkdir -p "$src"
  mount --bind "$stage" "$src"
  exec "$@"' sh "$src" "$closed" "${run_tests[@]}"
