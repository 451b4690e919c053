#!/usr/bin/env bash
# Installs the browser test's npm packages next to it, when they are missing or older than
# the lock file. Nothing downloads a browser: the tests drive Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.package-lock.json
if [[ -f $stamp && $stamp -nt package-lock.json ]]; then exit 0; fi
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
