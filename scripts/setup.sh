#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, when it is missing.
# Usage: scripts/setup.sh [--tests] [--fuzz]
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config
	libsdl2-dev libcairo2-dev libpango1.0-dev libpng-dev fonts-dejavu-core
	libsqlite3-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
	libsystemd-dev)
for arg in "$@"; do
	case "$arg" in
	--tests) packages+=(xvfb xdotool attr python3 trayer openbox dbus-daemon dunst
		imagemagick haskell-status-notifier-item-utils) ;;
	--fuzz) packages+=(clang libclang-rt-14-dev) ;;
	*) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
	esac
done

missing=()
for p in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$p")
	fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
