# The clang-format release the house style is checked with: scripts/setup.sh
# installs clang-format-$CLANG_FORMAT_VERSION and scripts/check_format.sh runs
# that binary, so every machine formats alike (another release may lay out the
# same code differently). Sourced by both.
CLANG_FORMAT_VERSION=14
