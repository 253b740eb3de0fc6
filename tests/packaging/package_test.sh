#!/usr/bin/env bash
# Checks what the build installs and what it packages.
#   package_test.sh install BUILD_DIR EXPECTED_FILES APP_ID VERSION SOURCE_DIR HARDENING
#       installs into a temporary prefix; checks the tree, the desktop entry, the metainfo, the
#       icons' sizes, the manual pages, the licence, and that the installed programs run and
#       find their data.
#   package_test.sh deb BUILD_DIR EXPECTED_FILES APP_ID VERSION SOURCE_DIR HARDENING
#       builds the .deb with CPack; checks its contents, its dependencies, its hardening (when
#       HARDENING is "hardened": a debug or sanitizer build is not) and lintian's verdict.
set -euo pipefail
mode=$1 build_dir=$2 expected=$3 app_id=$4 version=$5 source_dir=$6 hardening=$7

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
    # The README the window names is the user guide: no build steps, and every picture it
    # shows installed beside it.
    local guide=$prefix/share/doc/korinte/README.md
    [ -f "$guide" ] || fail "not installed: share/doc/korinte/README.md"
    ! grep -qE 'cmake|cpack|test\.sh' "$guide" || fail "the installed README gives build steps"
    local picture
    for picture in $(grep -oE '\]\(screenshots/[^)]+\.png\)' "$guide" | sed 's/^](//; s/)$//'); do
        [ -f "$prefix/share/doc/korinte/$picture" ] ||
            fail "the installed README shows $picture, which is not installed"
    done
    grep -q 'screenshots/' "$guide" || fail "the installed README shows no picture"

    local desktop=$prefix/share/applications/$app_id.desktop
    if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
        fail "desktop-file-validate: $out"
    fi
    for line in "Categories=Utility;" "Icon=$app_id" "Exec=korinte" "Name[ja]=" "Comment[ja]="; do
        [[ $(<"$desktop") == *$'\n'"$line"* ]] || fail "the desktop entry has no $line"
    done
    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    # With the network checks: every URL the metainfo names must be reachable.
    appstreamcli validate "$metainfo" >"$work/appstream.log" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/appstream.log")"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $app_id.desktop"
    grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
        fail "the metainfo's project_license is not GPL-3.0-or-later"
    grep -q "\.invalid" "$metainfo" && fail "the metainfo names a placeholder address"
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
    check_man_pages "$prefix/share/man/man1"
    check_licence "$prefix"

    [ "$("$prefix/bin/korinte" --version)" = "korinte $version" ] || fail "korinte --version"
    "$prefix/bin/korinte" --help | grep -q -- "--version" || fail "korinte --help"
    local status=0
    QT_QPA_PLATFORM=offscreen "$prefix/bin/korinte" --no-such-option >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "korinte --no-such-option ended with $status, not 2"
    [ "$("$prefix/bin/korinte-sim" --version)" = "korinte-sim $version" ] ||
        fail "korinte-sim --version"
    [ "$("$prefix/bin/korinte-cli" --version)" = "korinte-cli $version" ] ||
        fail "korinte-cli --version"
    [ "$("$prefix/bin/korinte-mount" --version)" = "korinte-mount $version" ] ||
        fail "korinte-mount --version"

    # The installed sim serves the installed sample device, wherever the prefix is.
    mkdir -p "$work/settings"
    printf 'quit\n' | timeout 30 "$prefix/bin/korinte-sim" --settings-folder "$work/settings" \
        >/dev/null 2>"$work/sim.log" || fail "korinte-sim: $(cat "$work/sim.log")"
    grep -q "serving $prefix/share/korinte/sample-device " "$work/sim.log" ||
        fail "the installed korinte-sim does not serve the installed sample device: $(cat "$work/sim.log")"
    return 0
}

# Each manual page has the sections a Debian user looks for, and says what a user of that
# program needs: the environment it reads, its files, how to pick a port by its lasting name and
# what to do when a port may not be opened.
check_man_pages() {
    local folder=$1
    local common="EXIT STATUS|ENVIRONMENT|FILES|EXAMPLES"
    local cases=(
        "korinte|$common|LANG XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME QT_LOGGING_RULES KORINTE2.INI dosdevices/com1 korinte.log /dev/serial/by-id/ dialout"
        "korinte-cli|$common|LANG XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME QT_LOGGING_RULES KORINTE2.INI dosdevices/com1 korinte.log /dev/serial/by-id/ dialout"
        "korinte-sim|$common|XDG_CONFIG_HOME dosdevices/comn sample-device"
        "korinte-mount|$common|XDG_CONFIG_HOME XDG_CACHE_HOME KORINTE2.INI dosdevices/com1 fusermount3 ENXIO EIO ENAMETOOLONG .part"
    )
    local entry page s1 s2 s3 s4 words text section word
    for entry in "${cases[@]}"; do
        IFS='|' read -r page s1 s2 s3 s4 words <<<"$entry"
        # Wide enough that no word is hyphenated; man strips the formatting off a pipe.
        text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$folder/$page.1.gz" 2>/dev/null)
        for section in "$s1" "$s2" "$s3" "$s4"; do
            grep -qx "$section" <<<"$text" || fail "man $page has no $section section"
        done
        for word in $words; do
            grep -qF -- "$word" <<<"$text" || fail "man $page does not mention $word"
        done
    done
    # The permission advice tells a group that helps from a node no group opens.
    text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$folder/korinte-cli.1.gz" 2>/dev/null)
    grep -qF "usermod -aG dialout" <<<"$text" || fail "man korinte-cli does not say how to join dialout"
    grep -qF "root root" <<<"$text" || fail "man korinte-cli does not say when no group helps"
}

# GPL-3.0-or-later: the licence's text, the machine-readable copyright, the README's line.
check_licence() {
    local prefix=$1
    if [ -r /usr/share/common-licenses/GPL-3 ]; then
        cmp -s "$source_dir/LICENSE" /usr/share/common-licenses/GPL-3 ||
            fail "LICENSE is not the GPL version 3"
    fi
    head -2 "$source_dir/LICENSE" | grep -q "GNU GENERAL PUBLIC LICENSE" ||
        fail "LICENSE does not start as the GPL does"
    grep -q "GPL-3.0-or-later" "$source_dir/README.md" || fail "the README names no licence"

    local copyright=$prefix/share/doc/korinte/copyright
    head -1 "$copyright" |
        grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
        fail "copyright is not in the machine-readable format"
    awk '/^Files: \*$/ {files = 1; next} files && /^License:/ {print $2; exit}' "$copyright" |
        grep -qx "GPL-3.0-or-later" || fail "copyright: Files: * is not GPL-3.0-or-later"
    # Every licence a Files paragraph names has its own paragraph with the text or its place.
    local name
    for name in $(awk '/^Files:/ {files = 1} files && /^License:/ {print $2; files = 0}' "$copyright" | sort -u); do
        awk -v name="$name" '/^Files:/ {files = 1} /^$/ {files = 0}
            !files && $0 == "License: " name {found = 1} END {exit !found}' "$copyright" ||
            fail "copyright has no License: $name paragraph"
    done
    grep -q "/usr/share/common-licenses/GPL-3" "$copyright" ||
        fail "copyright does not point to /usr/share/common-licenses/GPL-3"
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
    for lib in libc6 libqt6core6 libqt6widgets6 libqt6serialport6 libqt6svg6 libfuse3-3; do
        [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] ||
            fail "Depends lacks $lib (shlibdeps): $depends"
    done
    # Qt's and the C library's own translations: one language down to the toolkit's words.
    for translations in qt6-translations-l10n libc-l10n; do
        [[ ", $depends," == *", $translations,"* || ", $depends," == *", $translations ("* ]] ||
            fail "Depends lacks $translations: $depends"
    done
    # korinte-mount mounts through fusermount3.
    [[ ", $depends," == *", fuse3,"* ]] || fail "Depends lacks fuse3: $depends"
    # The documents a Debian user looks for, uncompressed where the window names them.
    for doc in README.md changelog.gz changelog.Debian.gz copyright; do
        grep -qx "./usr/share/doc/korinte/$doc" "$work/contents.txt" ||
            fail "not in the package: /usr/share/doc/korinte/$doc"
    done
    # lintian ends with an error status on any error; its warnings and notes are listed for the
    # reader, and the hardening notes fail the test.
    local status=0
    lintian --fail-on error --display-level ">=info" "$deb" >"$work/lintian.log" 2>&1 || status=$?
    echo "lintian says:"
    sed 's/^/  /' "$work/lintian.log"
    [ "$status" -eq 0 ] || fail "lintian found errors"
    grep -q '^E:' "$work/lintian.log" && fail "lintian found errors"
    local tag tags=(no-upstream-changelog debian-changelog-line-too-long)
    [ "$hardening" = hardened ] && tags+=(hardening-no-bindnow hardening-no-fortify-functions
        hardening-no-relro hardening-no-pie)
    for tag in "${tags[@]}"; do
        grep -q "^[EWI]: korinte: $tag" "$work/lintian.log" && fail "lintian: $tag"
    done
    # The one override is for a program whose fortified calls lintian does not count; that
    # every source is compiled fortified is checked here instead.
    local overrides
    overrides=$(grep -v '^#' "$source_dir/packaging/debian/lintian-overrides")
    [ "$overrides" = "korinte: hardening-no-fortify-functions [usr/bin/korinte-cli]
korinte: hardening-no-fortify-functions [usr/bin/korinte-mount]" ] ||
        fail "lintian overrides other than the fortify count of korinte-cli and korinte-mount: $overrides"
    if [ "$hardening" = hardened ]; then
        check_hardened "$deb"
    else
        echo "not a hardened build (a debug or sanitizer build): its hardening is not checked"
    fi
    return 0
}

# Every source is compiled with the hardening flags; every program in the package is linked
# with immediate binding and read-only relocations, calls fortified libc functions and has the
# stack protector.
check_hardened() {
    need readelf
    local commands=$build_dir/compile_commands.json unhardened
    unhardened=$({
        grep '"command":' "$commands" | grep -v -e '-D_FORTIFY_SOURCE=3'
        grep '"command":' "$commands" | grep -v -e '-fstack-protector-strong'
    } | head -3 || true)
    [ -z "$unhardened" ] || fail "compiled without the hardening flags: $unhardened"
    grep -q '"command":' "$commands" || fail "$commands lists no compile command"
    mkdir -p "$work/unpacked"
    dpkg-deb -x "$1" "$work/unpacked"
    local program name
    for program in "$work"/unpacked/usr/bin/*; do
        name=$(basename "$program")
        readelf -d "$program" >"$work/$name.dynamic"
        readelf -l "$program" >"$work/$name.segments"
        readelf --dyn-syms -W "$program" >"$work/$name.symbols"
        grep -q "BIND_NOW\|FLAGS.*NOW" "$work/$name.dynamic" || fail "$name is not linked with -z now"
        grep -q "GNU_RELRO" "$work/$name.segments" || fail "$name has no RELRO"
        grep -q "__[a-z_]*_chk@" "$work/$name.symbols" || fail "$name calls no fortified function"
        grep -q "__stack_chk_fail@" "$work/$name.symbols" || fail "$name has no stack protector"
    done
}

case "$mode" in
install) check_install ;;
deb) check_deb ;;
*)
    echo "usage: package_test.sh install|deb BUILD_DIR EXPECTED_FILES APP_ID VERSION SOURCE_DIR HARDENING" >&2
    exit 2
    ;;
esac
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
