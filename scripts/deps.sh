# Sourced by the other scripts: installs the Debian packages the build needs
# when any of them is missing.
VL_PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev qt6-svg-dev libgsf-1-dev fonts-liberation2 python3 poppler-utils $*"

vl_install_deps() {
  local missing=""
  for p in $VL_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing Debian packages:$missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}
