# The default build looks at every static library of the project, each time
# one of them changed, and stops at a function or variable that two objects
# define with external linkage (scripts/duplicate-symbols.sh).

# Every static library target below `dir`, its subdirectories included.
function(pel_static_libraries dir out)
    set(found "")
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            list(APPEND found ${t})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(s IN LISTS subdirs)
        pel_static_libraries("${s}" sub)
        list(APPEND found ${sub})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(pel_check_duplicate_symbols)
    pel_static_libraries("${PROJECT_SOURCE_DIR}/src" libs)
    set(files "")
    foreach(l IN LISTS libs)
        list(APPEND files "$<TARGET_FILE:${l}>")
    endforeach()
    set(stamp "${CMAKE_BINARY_DIR}/pel_duplicate_symbols.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND sh "${PROJECT_SOURCE_DIR}/scripts/duplicate-symbols.sh" "${CMAKE_NM}" "${stamp}" ${files}
        DEPENDS ${libs} "${PROJECT_SOURCE_DIR}/scripts/duplicate-symbols.sh"
        COMMENT "Looking for functions defined twice"
        VERBATIM)
    add_custom_target(pel_duplicate_symbols ALL DEPENDS "${stamp}")
endfunction()
