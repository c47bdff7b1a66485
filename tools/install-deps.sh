#!/usr/bin/env bash
# Installs what tools/generate_assets.py and tools/contact_sheet.py need (Debian 12). The build and
# the tests do not need any of it: the generated assets are committed.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: run as root (or through sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends python3 python3-pil python3-fonttools base-files
# npm fetches the pinned picture and font packages; keep a Node.js that is already there.
if ! command -v npm >/dev/null; then
  apt-get install -y --no-install-recommends nodejs npm
fi
