#!/usr/bin/env bash
# Installs the Debian packages of one or more sets, as root or through sudo. Safe to run again:
# packages already there are skipped.
#   setup.sh play   what building and playing the game needs (scripts/play.sh)
#   setup.sh test   that, plus the tests, benchmarks, tools, packaging checks and the browser build
#                   (scripts/test.sh)
#   setup.sh web    what building and testing the browser version needs (scripts/web.sh)
# Without an argument: test.
set -euo pipefail

PLAY=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # window, rendering, input, text, pictures, audio; the font the game's text is set in
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-quicksand
  # opening store pages and shared pictures with the desktop's own handlers
  xdg-utils
  # promotion video
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # HTTP, storage, JSON, command line, easing
  libcurl4-openssl-dev ca-certificates libsqlite3-dev nlohmann-json3-dev libcli11-dev libtweeny-dev
)

WEB=(
  # the browser build: Emscripten, and the desktop's header-only libraries it shares
  build-essential cmake ninja-build pkg-config nlohmann-json3-dev libcli11-dev libtweeny-dev
  emscripten
  # its C libraries, built from Debian's source packages
  dpkg-dev xz-utils tcl
  # the precompressed files beside the build's own (gzip is essential)
  brotli
  # its tests in headless Chromium, driven from node, and in Firefox and WebKitGTK on a virtual
  # display: their WebGL draws with Mesa's rasteriser, WebKitGTK's Web Audio plays through
  # GStreamer's elements
  chromium nodejs firefox-esr webkit2gtk-driver xvfb xauth libgl1-mesa-dri
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)

TEST=(
  "${PLAY[@]}"
  # formatting and static checks
  clang-format clang-tidy
  # ThreadSanitizer runtime; clang with the libFuzzer runtime for the fuzz harnesses
  libtsan2 clang libclang-rt-14-dev
  # the layer picture in docs/architecture.md
  graphviz
  # the audio synthesis tool
  libvorbis-dev
  # tests and benchmarks: frameworks, loopback servers, a display for the window test, test videos
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth ffmpeg
  # the install and package checks (tests/install/check.sh)
  desktop-file-utils appstream lintian dpkg-dev file strace imagemagick
  # the browser build and its tests
  "${WEB[@]}"
)

sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(test)
PACKAGES=()
for set in "${sets[@]}"; do
  case "$set" in
    play) PACKAGES+=("${PLAY[@]}") ;;
    test) PACKAGES+=("${TEST[@]}") ;;
    web) PACKAGES+=("${WEB[@]}") ;;
    *)
      echo "setup: unknown set '$set' (play, test or web)" >&2
      exit 2
      ;;
  esac
done
# npm for the browser test's puppeteer-core: Debian's, unless the machine's node brings its own.
case " ${sets[*]} " in *" test "* | *" web "*) command -v npm >/dev/null || PACKAGES+=(npm) ;; esac
# The sets share packages (the toolchain, the header-only libraries): each is asked for once.
mapfile -t PACKAGES < <(printf '%s\n' "${PACKAGES[@]}" | awk '!seen[$0]++')

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages of ${sets[*]} already installed"
  exit 0
fi

echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: done"
