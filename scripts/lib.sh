# Shared by scripts/run and scripts/test: package installation and the build.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${MIREVO_BUILD_DIR:-$ROOT/build}"
# scripts/test's second run, under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD_DIR="${MIREVO_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"

# Packages the program needs to build and run.
RUN_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  qtkeychain-qt6-dev libsodium-dev libxlsxwriter-dev
  fonts-noto-cjk qt6-translations-l10n
)
# Packages only the test suite needs on top.
TEST_PACKAGES=(
  postgresql poppler-utils zlib1g-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs whichever of the given Debian packages are missing; silent when none is.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$BUILD_DIR" -j "$jobs"
}
