#!/usr/bin/env bash
# Installs every Debian package the project needs. Quick when all are present.
set -euo pipefail

packages=(
  g++ clang clang-format cmake ninja-build pkg-config python3
  libsdl2-dev libegl-dev libgles-dev libgl1-mesa-dri
  libfreetype-dev libharfbuzz-dev libfontconfig-dev libpng-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev libssl-dev ca-certificates libsqlite3-dev libsecret-1-dev
  libcpp-httplib-dev nlohmann-json3-dev libpugixml-dev
  libvorbis-dev libmpg123-dev libmp3lame-dev libqrencode-dev libtinygltf-dev
  fonts-noto-core fonts-noto-cjk
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-aarch64-linux-gnu qemu-user
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
