#!/bin/sh
# Installs the developer files (cmake --install BUILD --component dev) into
# a fresh prefix and builds two programs against it the way a developer
# does: g++ $(pkg-config --cflags --libs bekit-core) hello.cpp (and bekit
# for a program with a window); runs the first.
# Usage: dev-install.sh BUILD_DIR CXX PROGRAMS_DIR [CXXFLAGS]
# CXXFLAGS are the flags the libraries were built with that a program must
# share to link them (the sanitizers' in a sanitizer build).
set -eu
build=$1 cxx=$2 programs=$3 flags=${4:-}
prefix=$(mktemp -d /tmp/bekit-dev-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --component dev --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name bekit-core.pc)
[ -n "$pc" ] || { echo "no bekit-core.pc installed"; exit 1; }
PKG_CONFIG_PATH=$(dirname "$pc")
export PKG_CONFIG_PATH
for header in Message.h app/Message.h be/app/Message.h Be.h; do
	found=no
	# The folders come as -isystem DIR.
	for dir in $(pkg-config --cflags bekit | tr ' ' '\n' | grep '^/'); do
		[ -f "$dir/$header" ] && found=yes
	done
	[ $found = yes ] || { echo "<$header> is not on bekit's include path"; exit 1; }
done
cd "$prefix"
# shellcheck disable=SC2046
"$cxx" $flags -Wall -Werror $(pkg-config --cflags --libs bekit-core) "$programs/Hello.cpp" -o hello
# shellcheck disable=SC2046
"$cxx" $flags $(pkg-config --cflags --libs bekit) "$programs/HelloWindow.cpp" -o hello-window
export XDG_RUNTIME_DIR="$prefix/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
out=$(./hello)
[ "$out" = "Hello, world (on a thread)" ] || { echo "hello printed: $out"; exit 1; }
echo "built hello and hello-window against $prefix; hello said: $out"
