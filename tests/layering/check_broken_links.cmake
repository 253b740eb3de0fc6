# The link checks of cmake/layering.cmake, on the build in broken_links/: configuring it must
# fail with exactly the breaks listed in broken_links.expected, one a line.
# Usage: cmake -DSOURCE_DIR=<source root> -DBINARY_DIR=<scratch folder> -DGENERATOR=<generator>
#              -P check_broken_links.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/layering/broken_links" -B "${BINARY_DIR}"
            -G "${GENERATOR}" -DKORINTE_SOURCE_DIR=${SOURCE_DIR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(result EQUAL 0)
    message(FATAL_ERROR "The broken links configured without an error:\n${output}")
endif()

# CMake wraps the messages it prints; compare them with the spaces and line ends folded.
string(REGEX REPLACE "[ \t\r\n]+" " " found "${errors}")
file(STRINGS "${SOURCE_DIR}/tests/layering/broken_links.expected" expected)
foreach(line IN LISTS expected)
    string(FIND "${found}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The link check did not report\n  ${line}\nin:\n${errors}")
    endif()
endforeach()
# And nothing more: one error block per expected line.
string(REGEX MATCHALL "CMake Error" blocks "${errors}")
list(LENGTH blocks block_count)
list(LENGTH expected expected_count)
if(NOT block_count EQUAL expected_count)
    message(FATAL_ERROR "The link check reported ${block_count} breaks, not ${expected_count}:\n"
                        "${errors}")
endif()
list(LENGTH expected count)
message(STATUS "The link checks found the ${count} expected breaks")
