#!/usr/bin/env bash
# Builds the Debian packages from a build folder (default: build) and checks
# them as a new user gets them: what they hold, that apt-get installs them
# with their dependencies, that the installed Pelbrook prints its usage
# text, that both manual pages render without warnings and the desktop files
# are valid, and that a BeOS program builds against libbekit-dev with
# pkg-config and runs. The packages are removed again at the end, whatever
# happened.
# Usage: packaging/check-deb.sh [BUILD_DIR]   (as root, or with sudo)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:-$top/build}" && pwd)
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

need=()
command -v desktop-file-validate >/dev/null || need+=(desktop-file-utils)
command -v man >/dev/null || need+=(man-db)
command -v g++ >/dev/null || need+=(g++)
if [ ${#need[@]} -gt 0 ]; then
	"${sudo[@]}" apt-get update -qq
	"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

cmake --build "$dir" --target Pelbrook bekit_tool trayicon manual_pages \
	package_changelog
rm -f "$dir"/pelbrook_*.deb "$dir"/libbekit-dev_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/pelbrook_*.deb)
devdeb=$(ls "$dir"/libbekit-dev_*.deb)
echo "== $deb"

listing=$(dpkg-deb -c "$deb")
echo "$listing"
for path in ./usr/bin/Pelbrook ./usr/bin/bekit ./usr/bin/trayicon \
		./usr/lib/bekit/bekit_sdl.so ./usr/lib/bekit/bekit_paint.so \
		./usr/lib/bekit/bekit_text.so ./usr/lib/bekit/bekit_bus.so \
		./usr/share/man/man1/Pelbrook.1.gz ./usr/share/man/man1/bekit.1.gz \
		./usr/share/applications/Pelbrook.desktop \
		./usr/share/icons/hicolor/scalable/apps/Pelbrook.svg \
		./usr/share/icons/hicolor/16x16/apps/Pelbrook.svg \
		./usr/share/Pelbrook/autostart/Pelbrook-send.desktop; do
	grep -q " $path\$" <<<"$listing" || { echo "missing from the package: $path" >&2; exit 1; }
done
for path in ./usr/include/bekit ./usr/include/bekit/be/app/Message.h; do
	grep -q " $path" <<<"$listing" && {
		echo "the developer files belong to libbekit-dev: $path" >&2; exit 1; }
done
if grep -q " ./etc/" <<<"$listing"; then
	echo "the package must not install anything under /etc" >&2
	exit 1
fi
dpkg-deb -f "$deb" Depends

echo "== $devdeb"
devlisting=$(dpkg-deb -c "$devdeb")
echo "$devlisting"
for path in ./usr/include/bekit/be/Be.h ./usr/include/bekit/be/app/Message.h \
		./usr/lib/libbekit.a ./usr/lib/libbekit_core.a \
		./usr/lib/pkgconfig/bekit.pc ./usr/lib/pkgconfig/bekit-core.pc \
		./usr/share/doc/libbekit-dev/copyright; do
	grep -q " $path\$" <<<"$devlisting" || {
		echo "missing from libbekit-dev: $path" >&2; exit 1; }
done
if grep -q " ./usr/bin/\| ./usr/lib/bekit/" <<<"$devlisting"; then
	echo "libbekit-dev holds files of the pelbrook package" >&2
	exit 1
fi
dpkg-deb -f "$devdeb" Depends

work=$(mktemp -d /tmp/check-deb-XXXXXX)
cleanup() {
	"${sudo[@]}" apt-get remove -y -qq libbekit-dev pelbrook >/dev/null 2>&1 || true
	rm -rf "$work"
}
trap cleanup EXIT
"${sudo[@]}" apt-get install -y -qq "$deb" "$devdeb"

usage=$(cd / && /usr/bin/Pelbrook x)
expected=$'Pelbrook usage:\nPelBrook [-r]\n\nPelbrook& will simply run the application\nIf the -r option is used, no GUI will appear and all enabled BMessages from the previous session will be sent.'
[ "$usage" = "$expected" ] || { echo "the installed Pelbrook printed: $usage" >&2; exit 1; }
/usr/bin/bekit --version

# The install step gave the applications their signatures back.
for pair in Pelbrook:application/x-vnd.Quoll-Pelbrook \
		trayicon:application/x-vnd.bekit-trayicon; do
	signature=$(/usr/bin/bekit attr get "/usr/bin/${pair%%:*}" BEOS:APP_SIG)
	[ "$signature" = "${pair#*:}" ] || {
		echo "/usr/bin/${pair%%:*} carries the signature '$signature'" >&2; exit 1; }
done
/usr/bin/trayicon --help >/dev/null

for page in Pelbrook bekit; do
	warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
	[ -z "$warnings" ] || { echo "man $page: $warnings" >&2; exit 1; }
done
desktop-file-validate /usr/share/applications/Pelbrook.desktop \
	/usr/share/Pelbrook/autostart/Pelbrook-send.desktop

# A BeOS program built against the installed kits, as a developer does it.
programs="$top/tests/api/programs"
# shellcheck disable=SC2046
g++ -Wall -Werror "$programs/Hello.cpp" $(pkg-config --cflags --libs bekit-core) \
	-o "$work/hello"
# shellcheck disable=SC2046
g++ "$programs/HelloWindow.cpp" $(pkg-config --cflags --libs bekit) \
	-o "$work/hello-window"
mkdir -m 700 "$work/run"
said=$(cd "$work" && XDG_RUNTIME_DIR="$work/run" ./hello)
[ "$said" = "Hello, world (on a thread)" ] || {
	echo "the program built against libbekit-dev printed: $said" >&2; exit 1; }

cleanup
trap - EXIT
for package in pelbrook libbekit-dev; do
	if dpkg-query -W -f='${Status}' "$package" 2>/dev/null \
			| grep -q "install ok installed"; then
		echo "$package is still installed" >&2
		exit 1
	fi
done
echo "== the packages install, work and are removed again"
