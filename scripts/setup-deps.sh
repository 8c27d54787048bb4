#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need, and generates the
# locale the tests need. Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config git
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev
  libshp-dev
  libproj-dev proj-bin proj-data
  libcgal-dev libgmp-dev libmpfr-dev
  libgdal-dev gdal-bin
  liblapacke-dev libopenblas-dev
  libsuitesparse-dev
  libnlopt-dev
  bison flex
  clang-format
  googletest libgtest-dev libgmock-dev
  r-cran-lme4 r-cran-nlme r-cran-mass r-cran-foreign
  libbenchmark-dev
  libboost-dev
  libdw-dev libelf-dev
  time
  xvfb xauth x11-apps x11-utils python3
  openbox xdotool
  python3-pyshp python3-xlwt
  libxml2-utils
  ffmpeg
  r-base-core r-cran-sf r-cran-jsonlite
  r-cran-fnn r-cran-gstat r-cran-sp
  r-cran-spdep r-cran-spatialreg r-cran-lmtest r-cran-tseries
  locales
)

# A locale with a decimal comma, for the tests that check numbers ignore the user's locale.
comma_locale="de_DE.UTF-8"

require_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1" >&2
    echo "Run this script as root (or with sudo) to install it." >&2
    exit 1
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  require_root "Missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# locale -a lists de_DE.UTF-8 as de_DE.utf8. The entry in /etc/locale.gen keeps the locale when
# locale-gen runs again (as it does when the locales package is upgraded).
available_locales="$(locale -a 2>/dev/null || true)"
if ! grep -qix "${comma_locale%%.*}\.utf-\?8" <<<"$available_locales"; then
  require_root "Missing locale: $comma_locale"
  entry="$comma_locale UTF-8"
  touch /etc/locale.gen
  sed -i "s/^# *$entry\$/$entry/" /etc/locale.gen
  grep -qx "$entry" /etc/locale.gen || echo "$entry" >> /etc/locale.gen
  locale-gen
fi

# The sanitizer, release and fuzz builds share one compiler cache; ccache's default of 5 GB would drop
# the sanitizer objects that a clone's build looks for.
if command -v ccache >/dev/null; then
  cache_gib="$(ccache --get-config=max_size 2>/dev/null |
    awk '{ v = $1 + 0; if ($1 ~ /T/) v *= 1024; else if ($1 ~ /M/) v /= 1024; print int(v) }')"
  if [ "${cache_gib:-0}" -lt 20 ]; then
    ccache --set-config=max_size=20G
  fi
fi
