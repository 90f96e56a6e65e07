#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: does nothing when all are present. Downloads nothing else.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev libcli11-dev
  libbullet-dev librecast-dev libenet-dev libcpp-httplib-dev libssl-dev openssl
  libsdl2-dev libgl-dev libegl-dev libglew-dev libgl1-mesa-dri
  libimgui-dev libstb-dev fonts-dejavu-core fonts-material-design-icons-iconfont
  xvfb xauth
  gnuplot-nox
  chromium
  libwebsocketpp-dev libasio-dev
  redis-server libhiredis-dev
  emscripten dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The browser tests need node and npm; a machine may already carry them from another
# distribution of Node.js (whose nodejs conflicts with Debian's npm), so ask Debian only
# for what is missing as a command.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root:  apt-get update && ${cmd[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${cmd[@]}"
