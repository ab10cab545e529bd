#!/bin/sh
# Builds the Debian packages of this source tree the one way there is:
# dpkg-buildpackage with the rules in debian/, unsigned, binary packages
# only. It builds in a copy of the tree (dpkg-buildpackage writes beside the
# tree it builds), made of the files git tracks or would track, or of the
# whole tree without its build folders when there is no git; the packages,
# .changes and .buildinfo end in OUT_FOLDER, which is made anew.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: build-debs.sh OUT_FOLDER" >&2
  exit 2
fi
tree=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
rm -rf "$out"/* "$out"/.corvan-source
copy="$out/.corvan-source/corvan"
mkdir -p "$copy"

if git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$tree" ls-files --cached --others --exclude-standard |
    (cd "$tree" && while IFS= read -r name; do [ -e "$name" ] && printf '%s\n' "$name"; done) |
    tar -C "$tree" -cf - -T - | tar -C "$copy" -xf -
else
  tar -C "$tree" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./run \
    --exclude="./$(basename "$out")" -cf - . | tar -C "$copy" -xf -
fi

# Both cores unless the caller says otherwise.
: "${DEB_BUILD_OPTIONS:=parallel=$(nproc)}"
export DEB_BUILD_OPTIONS
(cd "$copy" && dpkg-buildpackage -us -uc -b)
mv "$out"/.corvan-source/*.deb "$out"/.corvan-source/*.changes "$out"/.corvan-source/*.buildinfo "$out"/
rm -rf "$out"/.corvan-source
ls "$out"
