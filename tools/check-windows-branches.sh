#!/usr/bin/env bash
# Compiles the Windows side of every source that has one, with MinGW's compiler and this
# machine's Qt headers, for syntax and types only: what runs only on Windows is still read by a
# compiler on every change. No Windows Qt is needed; Qt's headers take the Windows branch from
# the compiler's own _WIN32.
#
# Usage: tools/check-windows-branches.sh SOURCE_DIR [FILE ...]
#   without FILEs, every .cpp under the rooms that holds Q_OS_WIN or ends in _win.cpp
# Exit: 0 all compile, 1 a file does not, 77 no MinGW compiler (the test is skipped).
set -euo pipefail

source_dir=$1
shift
compiler=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
if [ -z "$compiler" ]; then
    echo "no MinGW compiler (Debian: g++-mingw-w64-x86-64-posix): the Windows branches are not compiled"
    exit 77
fi
qt=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    cd "$source_dir"
    mapfile -t files < <(grep -rlE 'Q_OS_WIN' --include='*.cpp' \
        app backup cli datacomm files link mount pclink platform platform_widgets runner \
        services session settings sim ui 2>/dev/null; \
        find . -name '*_win.cpp' -not -path './build*' -not -path './tests/*' | sed 's|^\./||')
    mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)
fi

failed=0
for f in "${files[@]}"; do
    if ! "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DQT_CORE_LIB \
        -I"$source_dir" -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtSerialPort" "$f"; then
        echo "the Windows side of $f does not compile"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "the Windows side of ${#files[@]} files compiles"
exit "$failed"
