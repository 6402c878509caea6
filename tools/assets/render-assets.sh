#!/usr/bin/env bash
# Remakes assets/images/*.png. The icons come from the Material Design icon set (npm package
# @mdi/svg, Apache-2.0); the logo, backgrounds and placeholders are drawn by tavrel-assets.
#   tools/assets/render-assets.sh [build-folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target tavrel-assets -j2
(cd "$work" && npm pack --silent @mdi/svg@7.4.47 >/dev/null && tar xzf mdi-svg-*.tgz)
QT_QPA_PLATFORM=offscreen "$build/tools/assets/tavrel-assets" "$work/package/svg" "$root/assets/images"
