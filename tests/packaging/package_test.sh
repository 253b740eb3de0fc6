#!/usr/bin/env bash
# Checks what the build installs and what it packages.
#   package_test.sh install BUILD_DIR EXPECTED_FILES APP_ID VERSION
#       installs into a temporary prefix; checks the tree, the desktop entry, the metainfo, the
#       icons' sizes, the manual pages, and that the installed programs run and find their data.
#   package_test.sh deb BUILD_DIR EXPECTED_FILES APP_ID VERSION
#       builds the .deb with CPack; checks its contents, its dependencies and lintian's verdict.
set -euo pipefail
mode=$1 build_dir=$2 expected=$3 app_id=$4 version=$5

work=$(mktemp -d "${TMPDIR:-/tmp}/korinte-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
need() {
    command -v "$1" >/dev/null || {
        echo "FAIL: $1 is not installed (tools/setup-debian.sh installs it)" >&2
        exit 1
    }
}

# The width and height of a PNG, from its header.
png_size() {
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    echo "${w}x${h}"
}

check_install() {
    need desktop-file-validate
    need appstreamcli
    need man
    local prefix=$work/prefix
    cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
        { cat "$work/install.log" >&2; exit 1; }
    while IFS= read -r f; do
        [ -f "$prefix/$f" ] || fail "not installed: $f"
    done <"$expected"
    [ -x "$prefix/bin/korinte" ] || fail "bin/korinte is not executable"

    local desktop=$prefix/share/applications/$app_id.desktop
    if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
        fail "desktop-file-validate: $out"
    fi
    for line in "Categories=Utility;" "Icon=$app_id" "Exec=korinte" "Name[ja]=" "Comment[ja]="; do
        [[ $(<"$desktop") == *$'\n'"$line"* ]] || fail "the desktop entry has no $line"
    done
    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/appstream.log")"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $app_id.desktop"
    for shot in main bench monitor env; do
        grep -q "/$shot.png</image>" "$metainfo" || fail "the metainfo lacks the screenshot $shot"
    done
    if grep -qi "sharp" "$desktop" "$metainfo"; then
        fail "the desktop entry or the metainfo names the device's maker"
    fi

    for dir in "$prefix"/share/icons/hicolor/*x*/; do
        local side png
        side=$(basename "$dir")
        png=$dir/apps/$app_id.png
        [ "$(png_size "$png")" = "$side" ] || fail "$png is $(png_size "$png"), not $side"
    done

    for page in "$prefix"/share/man/man1/*.1.gz; do
        if ! out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
            [ -n "$out" ]; then
            fail "man $(basename "$page"): $out"
        fi
        zcat "$page" | grep -qi "sharp" && fail "$(basename "$page") names the device's maker"
    done

    [ "$("$prefix/bin/korinte" --version)" = "korinte $version" ] || fail "korinte --version"
    "$prefix/bin/korinte" --help | grep -q -- "--version" || fail "korinte --help"
    local status=0
    QT_QPA_PLATFORM=offscreen "$prefix/bin/korinte" --no-such-option >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "korinte --no-such-option ended with $status, not 2"
    [ "$("$prefix/bin/korinte-sim" --version)" = "korinte-sim $version" ] ||
        fail "korinte-sim --version"
    [ "$("$prefix/bin/korinte-cli" --version)" = "korinte-cli $version" ] ||
        fail "korinte-cli --version"

    # The installed sim serves the installed sample device, wherever the prefix is.
    mkdir -p "$work/settings"
    printf 'quit\n' | timeout 30 "$prefix/bin/korinte-sim" --settings-folder "$work/settings" \
        >/dev/null 2>"$work/sim.log" || fail "korinte-sim: $(cat "$work/sim.log")"
    grep -q "serving $prefix/share/korinte/sample-device " "$work/sim.log" ||
        fail "the installed korinte-sim does not serve the installed sample device: $(cat "$work/sim.log")"
    return 0
}

check_deb() {
    need cpack
    need dpkg-deb
    need lintian
    cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; exit 1; }
    local deb
    deb=$(ls "$work"/*.deb)
    dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents.txt"
    while IFS= read -r f; do
        grep -qx "./usr/$f" "$work/contents.txt" || fail "not in the package: /usr/$f"
    done <"$expected"
    # Nothing outside /usr, nothing of the build tree.
    grep -v '^\./usr/' "$work/contents.txt" | grep -vx '\./' && fail "files outside /usr"
    [ "$(dpkg-deb -f "$deb" Package)" = korinte ] || fail "the package is not named korinte"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "the package's version"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libc6 libqt6core6 libqt6widgets6 libqt6serialport6 libqt6svg6; do
        [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] ||
            fail "Depends lacks $lib (shlibdeps): $depends"
    done
    # lintian ends with an error status on any error; its warnings are listed for the reader.
    local status=0
    lintian --fail-on error --display-level ">=warning" "$deb" >"$work/lintian.log" 2>&1 || status=$?
    echo "lintian says:"
    sed 's/^/  /' "$work/lintian.log"
    [ "$status" -eq 0 ] || fail "lintian found errors"
    grep -q '^E:' "$work/lintian.log" && fail "lintian found errors"
    return 0
}

case "$mode" in
install) check_install ;;
deb) check_deb ;;
*)
    echo "usage: package_test.sh install|deb BUILD_DIR EXPECTED_FILES APP_ID VERSION" >&2
    exit 2
    ;;
esac
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
