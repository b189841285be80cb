#!/usr/bin/env bash
# Builds and runs the README's program, and the first SDK program, as a
# program outside the project does without CMake, with the very line the
# README gives (the umbrella object first, the SDK's archives from the top
# library down, the platform archive, then the system libraries), so that the
# README's commands and its program stay true: its build folder is this
# build's.
#   link-without-cmake.sh <source dir> <build dir> <c++ compiler> [compiler flags...]
set -euo pipefail
src=$1
build=$2
cxx=$3
shift 3
readme="$src/README.md"

# The folder the README's configure step makes is the one its link line names.
folder=$(sed -n 's/^    cmake -S \. -B \([^ ]*\) .*QALIMOR_SDK_ONLY=ON.*/\1/p' "$readme" | head -n 1)
[ -n "$folder" ] || { echo "README: no SDK-only configure line" >&2; exit 1; }
line=$(awk '/^    c\+\+ -std=c\+\+20 /{on=1}
           on{more=/\\$/; sub(/^    /, ""); sub(/\\$/, ""); printf "%s ", $0; if (!more) exit}' "$readme")
[ -n "$line" ] || { echo "README: no link line" >&2; exit 1; }
case "$line" in
  *"$folder/fbxfilesdk/"*"$folder/platform/"*) ;;
  *) echo "README: the link line does not name the configured folder $folder: $line" >&2; exit 1 ;;
esac

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
awk '/^```cpp$/{on=1; next} on && /^```$/{exit} on' "$readme" >"$out/readme_program.cpp"
grep -q 'int main' "$out/readme_program.cpp" || { echo "README: no program" >&2; exit 1; }
cp "$src/tests/sdk_program/first_program.cpp" "$out/first_program.cpp"
# The README's line, run where it says (the checkout), on this build.
line=${line//"$folder/"/"$build/"}
line=${line/#"c++ "/"$cxx $* "}
for program in first_program readme_program; do
  built=${line/" my_program.cpp "/" $out/$program.cpp "}
  built=${built/"-o my_program "/"-o $out/$program "}
  echo "$built"
  (cd "$src" && eval "$built")
done
cd "$out"
./first_program "$out/first.fbx"

# The README's program converts what the first one wrote, and says why it
# cannot: a usage line without two names, the reader's error for a missing file.
expect_failure() {
  local code=$1 text=$2
  shift 2
  local status=0
  ./readme_program "$@" 2>err.txt || status=$?
  [ "$status" -eq "$code" ] && grep -qF -- "$text" err.txt ||
    { echo "README's program $*: exit $status, printed: $(cat err.txt)" >&2; exit 1; }
}
expect_failure 2 "usage: ./readme_program input-file output-file"
expect_failure 2 "usage:" first.fbx
expect_failure 1 "File not opened (gone.fbx: No such file or directory)" gone.fbx gone.dae
./readme_program first.fbx first.dae
grep -q '<node id="Box"' first.dae || { echo "README's program: no Box in first.dae" >&2; exit 1; }
# A conversion that succeeds says what it left out: a texture that is nowhere.
printf 'newmtl wood\nmap_Kd gone.tga\n' >textured.mtl
printf 'mtllib textured.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl wood\nf 1 2 3\n' >textured.obj
mkdir copied
./readme_program textured.obj copied/textured.obj 2>err.txt ||
  { echo "README's program: textured.obj not converted: $(cat err.txt)" >&2; exit 1; }
grep -qF "Unable to locate texture file \"$out/gone.tga\"." err.txt ||
  { echo "README's program: the export's message is not printed: $(cat err.txt)" >&2; exit 1; }
