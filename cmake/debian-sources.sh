#!/bin/sh
# Makes sure apt can fetch Debian's source packages (the Windows Qt and the
# Windows SQLite are built from them): adds the distribution's source entries
# in a file of their own when there are none.
set -eu
if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  exit 0
fi
sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
cat <<'EOS' | $sudo tee /etc/apt/sources.list.d/tavrilo-debian-src.sources >/dev/null
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOS
$sudo apt-get update -qq
