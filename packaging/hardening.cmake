# Debian's hardening flags (dpkg-buildflags with hardening=+all, with fortify level 3 as Debian
# uses from trixie on): fortified libc calls, a stack protector, and relocations resolved and
# made read-only before the program runs. Included before any target is defined so that every
# library the programs link is built with them. _FORTIFY_SOURCE needs an optimised build, and
# gets in the sanitizers' way; KORINTE_FORTIFIED says whether this build has it.
option(KORINTE_HARDENING "Build with Debian's hardening flags" ON)
set(KORINTE_FORTIFIED OFF)
if(KORINTE_HARDENING)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
        -Werror=format-security)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT KORINTE_SANITIZE
       AND NOT KORINTE_FUZZ)
        add_compile_definitions(_FORTIFY_SOURCE=3)
        set(KORINTE_FORTIFIED ON)
    endif()
endif()
