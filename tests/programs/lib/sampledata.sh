# The sample data for a program test's folder. Sourced.
#
# sample_data BUILD DATA OUT: the data BUILD's builder writes from the sources
# DATA, in the folder OUT (made when missing, with none of the data in it yet).
# Under the sanitizers a build of the shipped sources takes seconds and most
# program tests start from one: the first test to need it builds it into
# BUILD/programs-sample-data, keyed by the sources and the builder, and the
# others copy it, holding the lock shared so that no newer build takes it away
# mid-copy. Sources a test readied for itself are built as they are.
sample_data() {
  local build="$1" data="$2" out="$3" shipped
  shipped="$(dirname "${BASH_SOURCE[0]}")/../../../data"
  if ! [ "$data" -ef "$shipped" ]; then
    "$build/qvbuild" "$data" "$out"
    return
  fi
  local cache="$build/programs-sample-data" key
  key=$({ stat -c '%s %Y' "$build/qvbuild"
          cd "$data" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha1sum; } | sha1sum | cut -c1-16)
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
