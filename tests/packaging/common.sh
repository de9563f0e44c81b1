# What the packaging tests share, sourced by them: a scratch folder cleaned up on exit, failing with a message, and
# skipping (CTest's status 77) with a message where a tool the test needs is not installed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# needs TOOL DEBIAN_PACKAGE: skips the test when the tool is missing, saying which package brings it.
needs() {
  command -v "$1" >/dev/null && return 0
  echo "SKIPPED: $1 is not installed (Debian package $2; make test installs it as root)"
  exit 77
}
