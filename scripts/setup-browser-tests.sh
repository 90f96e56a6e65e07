#!/usr/bin/env bash
# The admin page's browser test drives Debian's chromium with npm's
# playwright-core, pinned by tests/browser/package-lock.json. Installs it once;
# never downloads a browser.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -d tests/browser/node_modules/playwright-core ]; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "npm is missing (scripts/setup-deps.sh installs it); the browser test will be skipped" >&2
  exit 0
fi
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/browser --ignore-scripts --no-audit --no-fund
