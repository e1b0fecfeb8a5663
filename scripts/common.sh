# Shared by the commands in this folder. Sourced, not run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_missing_packages() {
    local installed missing sudo=()
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p')
    mapfile -t missing < <(grep -Ev '^(#|$)' "$root/scripts/packages.txt" | grep -vxFf <(echo "$installed"))
    ((${#missing[@]})) || return 0
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_folder PRESET, as CMakePresets.json names it. The fuzz build's is not build/fuzz, where the plain build keeps
# the fuzz/ folder's own programs and tests.
build_folder() {
    case $1 in
    default) echo "$root/build" ;;
    fuzz) echo "$root/build/fuzzing" ;;
    *) echo "$root/build/$1" ;;
    esac
}

# build PRESET [TARGET...]
build() {
    local folder
    folder=$(build_folder "$1")
    [[ -f $folder/build.ninja ]] || cmake -S "$root" --preset "$1" --log-level=WARNING
    ninja -C "$folder" "${@:2}"
}
