# The sample data for a program test's folder. Sourced.

# The seed of the games' dice (QV_SEED, which the game reads): the one the
# caller names, else one chosen here; said once, so that a failed run's
# throws are known and can be played again.
if [ -z "${QV_SEED:-}" ]; then
  QV_SEED=$(((RANDOM << 17 ^ RANDOM << 2 ^ RANDOM) & 0xFFFFFFFF))
  echo "the games play with seed $QV_SEED (QV_SEED=$QV_SEED plays them again)"
elif [ -z "${QV_SEED_SAID:-}" ]; then
  echo "the games play with the seed named, $QV_SEED"
fi
export QV_SEED QV_SEED_SAID=1
#
# sample_data BUILD DATA OUT: the data BUILD's builder writes from the sources
# DATA, in the folder OUT (made when missing, with none of the data in it yet).
# Under the sanitizers a build of the shipped sources takes seconds and most
# program tests start from one: the first test to need it builds it into
# BUILD/programs-sample-data, keyed by the sources and the builder, and the
# others copy it, holding the lock shared so that no newer build takes it away
# mid-copy. Sources a test readied for itself are built once in the test's
# work folder ($work, when set): the games of a session and its other peers,
# each of which needs a folder of its own under it, copy that build.
sample_data() {
  local build="$1" data="$2" out="$3" shipped
  shipped="$(dirname "${BASH_SOURCE[0]}")/../../../data"
  if ! [ "$data" -ef "$shipped" ]; then
    if [ -z "${work:-}" ] || [ "$out" -ef "$work" ]; then
      "$build/qvbuild" "$data" "$out"
      return
    fi
    local mine
    mine="$work/.sample-data/$(sources_key "$build" "$data")"
    if ! [ -d "$mine" ]; then
      mkdir -p "$work/.sample-data"
      rm -rf "$mine.building"
      "$build/qvbuild" "$data" "$mine.building"
      mv "$mine.building" "$mine"
    fi
    mkdir -p "$out"
    cp -r "$mine/." "$out/"
    return
  fi
  local cache="$build/programs-sample-data" key
  key=$(sources_key "$build" "$data")
  mkdir -p "$cache" "$out"
  (
    flock -x 9
    if ! [ -d "$cache/$key" ]; then
      find "$cache" -mindepth 1 -maxdepth 1 ! -name lock -exec rm -rf {} +
      "$build/qvbuild" "$data" "$cache/$key.building"
      mv "$cache/$key.building" "$cache/$key"
    fi
    flock -s 9
    if [ -d "$cache/$key" ]; then cp -r "$cache/$key/." "$out/"; else "$build/qvbuild" "$data" "$out"; fi
  ) 9> "$cache/lock"
}

# sources_key BUILD DATA: names the build of the sources DATA by BUILD's
# builder: it changes with any source file or the builder.
sources_key() {
  { stat -c '%s %Y' "$1/qvbuild"
    cd "$2" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha1sum; } | sha1sum | cut -c1-16
}
