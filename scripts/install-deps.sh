#!/usr/bin/env bash
# Installs every Debian package that building, running, testing and benchmarking need.
# Does nothing when all are present. Run as root (or with sudo available).
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source
    libcurl4-gnutls-dev
    libpng-dev libjpeg62-turbo-dev libtiff-dev zlib1g-dev
    libfreetype-dev libfontconfig-dev fonts-dejavu-core
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev libxcomposite-dev libxext-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    cimg-dev libimagequant-dev
    xvfb xauth x11-utils xdotool imagemagick locales
    libpotrace-dev
    # The fuzz targets: clang with the compiler runtime (libFuzzer and the sanitizers), and
    # the symbolizer that gives their reports file and line.
    clang-14 libclang-rt-14-dev llvm-14
    # Readers that the tracing-output tests check written documents with.
    ghostscript qpdf poppler-utils libxml2-utils librsvg2-bin fig2dev netpbm
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
