# Shared build rules. Warnings are errors in our own code; the floating-point
# arithmetic of the colour model must run in the order the source writes it.
set(QEV_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# -fno-math-errno lets the real-to-integer conversions compile to one instruction; nothing
# here reads errno after a math function.
# SSE3 (every x86-64 processor since 2005) converts a long double to an integer toward zero
# without switching the x87 rounding mode.
set(QEV_FLOAT_RULES -ffp-contract=off -fno-fast-math -fno-math-errno -fno-semantic-interposition)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  list(APPEND QEV_FLOAT_RULES -msse3)
endif()

# qev_library(NAME [LIBS ...]): a shared platform library built from every .cpp in the
# calling folder. Public headers are included as "folder/Header.h".
function(qev_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_library(qev_${name} SHARED ${sources} ${headers})
  add_library(qevplan::${name} ALIAS qev_${name})
  qev_target_options(qev_${name})
  target_include_directories(qev_${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qevplan>)
  target_link_libraries(qev_${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(qev_${name} PROPERTIES OUTPUT_NAME qev${name} EXPORT_NAME ${name})
  set_property(GLOBAL APPEND PROPERTY QEV_LIBRARIES qev_${name})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  install(TARGETS qev_${name} EXPORT qevplanTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qevplan/${folder})
endfunction()

function(qev_target_options target)
  target_compile_options(${target} PRIVATE ${QEV_WARNINGS} ${QEV_FLOAT_RULES})
endfunction()

# qev_units(NAME [LIBS ...]): the units of the design package in the calling folder, as an
# object library. The package module links them; their tests link them directly.
function(qev_units name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(qev_${name}_units OBJECT ${sources})
  qev_target_options(qev_${name}_units)
  target_include_directories(qev_${name}_units PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}
    ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(qev_${name}_units PUBLIC ${ARG_LIBS})
endfunction()
