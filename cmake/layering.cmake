# The logic rooms: Qt Core and the services only, never widgets, the serial port's Qt module or
# the platform. Two checks: here, at configure time, what each logic library links; and the
# test "layering", what each logic file includes (check_layering.cmake).
set(KORINTE_LOGIC_LIBRARIES korinte_services korinte_files korinte_settings korinte_link
    korinte_pclink korinte_datacomm korinte_backup korinte_session)

function(korinte_check_logic_links)
    foreach(library IN LISTS KORINTE_LOGIC_LIBRARIES)
        get_target_property(type ${library} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${library} LINK_LIBRARIES)
        endif()
        foreach(link IN LISTS links)
            if(NOT link STREQUAL "Qt6::Core" AND NOT link IN_LIST KORINTE_LOGIC_LIBRARIES)
                message(FATAL_ERROR "The logic library ${library} links ${link}: the logic rooms "
                                    "link Qt6::Core and one another only")
            endif()
        endforeach()
    endforeach()
endfunction()

function(korinte_add_layering_tests)
    get_target_property(core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS core_dirs)
        if(dir MATCHES "/QtCore$")
            set(qt_core_dir "${dir}")
        endif()
    endforeach()
    if(NOT qt_core_dir)
        message(FATAL_ERROR "No QtCore include folder among ${core_dirs}")
    endif()
    set(script ${PROJECT_SOURCE_DIR}/cmake/check_layering.cmake)
    add_test(NAME layering
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                     -DQT_CORE_DIR=${qt_core_dir} -P ${script})
    # The check itself, on a tree that breaks each rule once.
    add_test(NAME layering_check_finds_every_break
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/layering/broken
                     -DQT_CORE_DIR=${qt_core_dir}
                     -DEXPECTED=${PROJECT_SOURCE_DIR}/tests/layering/broken.expected -P ${script})
endfunction()
