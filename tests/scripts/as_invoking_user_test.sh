#!/usr/bin/env bash
# scripts/as-invoking-user started by root: the command runs as the user who became root through
# sudo or pkexec, with that user's home, and with no such user it does not run at all.
# Usage: as_invoking_user_test.sh REPOSITORY
set -euo pipefail
drop="$1/scripts/as-invoking-user"
if [ "$(id -u)" != 0 ]; then
  echo "only root can start a command as another user"
  exit 77
fi
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

nobody="$(id -u nobody) $(id -g nobody) $(getent passwd nobody | cut -d: -f6) nobody"
who='echo "$(id -u) $(id -g) $HOME $USER"'
for asked in "SUDO_USER=nobody" "PKEXEC_UID=$(id -u nobody)"; do
  seen=$(env -u SUDO_USER -u PKEXEC_UID "$asked" HOME=/root "$drop" /bin/sh -c "$who")
  [ "$seen" = "$nobody" ] || fail "$asked: ran as '$seen', not as '$nobody'"
done

marker=$(mktemp -u /tmp/as-invoking-user-XXXXXX)
trap 'rm -f "$marker"' EXIT
for asked in "SUDO_USER=root" "PKEXEC_UID=0" "NO_USER="; do
  if said=$(env -u SUDO_USER -u PKEXEC_UID "$asked" "$drop" /usr/bin/touch "$marker" 2>&1); then
    fail "$asked: exited 0"
  fi
  [ ! -e "$marker" ] || fail "$asked: the command ran as root"
  grep -q "Start it as an ordinary user" <<<"$said" || fail "$asked: said '$said'"
done

# A program in a folder only root may enter cannot be run by the user: that is said, not tried.
hidden=$(mktemp -d)
trap 'rm -f "$marker"; rm -rf "$hidden"' EXIT
chmod 700 "$hidden"
cp /usr/bin/true "$hidden/program"
if said=$(SUDO_USER=nobody "$drop" "$hidden/program" 2>&1); then fail "unreachable program: exited 0"; fi
grep -q "$hidden/program cannot be run by the user nobody" <<<"$said" || fail "unreachable: said '$said'"
echo "ok"
