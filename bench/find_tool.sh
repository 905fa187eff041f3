# Sourced by the benchmark scripts: sets `tool` to the binary to measure,
# $TOLLVANE when it is set, otherwise the release build, which is built
# first (log in bench/out/build.log). Needs `repo` and `out`; exits when
# there is no binary.
if [[ -n ${TOLLVANE:-} ]]; then
  tool=$(realpath "$TOLLVANE")
  echo "measuring $tool (no build)"
else
  echo "building the release preset (log in bench/out/build.log)"
  if ! (cd "$repo" && cmake --workflow --preset release) >"$out/build.log" 2>&1; then
    tail -n 30 "$out/build.log" >&2
    echo "build failed" >&2
    exit 1
  fi
  # The executable lands beside the top-level build files or in the
  # build tree of src/, depending on how the CMake files place it.
  tool=$repo/build/release/tollvane
  [[ -x $tool ]] || tool=$repo/build/release/src/tollvane
fi
if [[ ! -x $tool ]]; then
  echo "no executable at $tool" >&2
  exit 1
fi
