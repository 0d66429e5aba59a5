# pel_add_test(<name> LABEL unit|db|ui SOURCES ... LIBS ...)
# One test program per call; db tests get the private server's socket and ui
# tests the offscreen platform.
function(pel_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  # A test includes its own moc output, which leaves moc's unit empty; loading
  # the precompiled header would be all its cost.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set(env "PEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_LABEL STREQUAL "ui")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()
