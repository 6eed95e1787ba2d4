# Sourced by the headless walk and picture scripts.

# headless_setup DEFAULT_OUT [OUT_DIR] [BUILD_DIR]: moves to the repository root, sets $out (made)
# and $build (build/dev by default), and runs without a screen or a sound card.
headless_setup() {
  cd "$(dirname "${BASH_SOURCE[0]}")/.."
  out="${2:-$1}"
  build="${3:-build/dev}"
  mkdir -p "$out"
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
}
