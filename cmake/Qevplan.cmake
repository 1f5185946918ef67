# Shared build rules. Warnings are errors in the developer and CI presets (QEV_WERROR); the
# floating-point arithmetic of the colour model must run in the order the source writes it,
# in every build.
option(QEV_WERROR "Make compiler warnings errors" OFF)
set(QEV_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(QEV_WERROR)
  list(APPEND QEV_WARNINGS -Werror)
endif()
# At -O3, GCC 12 reports an overlapping copy inside libstdc++'s own string code wherever a
# string is assigned or prefixed a one-character literal (a false positive that later GCC
# releases no longer give); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND QEV_WARNINGS -Wno-restrict)
endif()
# -fno-math-errno lets the real-to-integer conversions compile to one instruction; nothing
# here reads errno after a math function.
# SSE3 (every x86-64 processor since 2005) converts a long double to an integer toward zero
# without switching the x87 rounding mode.
set(QEV_FLOAT_RULES -ffp-contract=off -fno-fast-math -fno-math-errno -fno-semantic-interposition)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  list(APPEND QEV_FLOAT_RULES -msse3)
endif()

# qev_include_folder(TARGET SCOPE FOLDER SOURCE_DIR): lets TARGET (and, with PUBLIC, whatever
# links it) include SOURCE_DIR's headers as "FOLDER/Header.h", and nothing else: the include
# directory build/include/TARGET holds one link, FOLDER -> SOURCE_DIR. A layer that reaches
# for a header of a layer it does not link fails to compile.
function(qev_include_folder target scope folder source_dir)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source_dir} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()

# qev_library(NAME [LIBS ...] [PRIVATE_LIBS ...]): a shared platform library built from every
# .cpp in the calling folder, linking the layers below it (LIBS). Its headers are included
# as "folder/Header.h".
function(qev_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(qev_${name} SHARED ${sources} ${headers})
  add_library(qevplan::${name} ALIAS qev_${name})
  qev_target_options(qev_${name})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  qev_include_folder(qev_${name} PUBLIC ${folder} ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(qev_${name} PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qevplan>)
  target_link_libraries(qev_${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(qev_${name} PROPERTIES OUTPUT_NAME qev${name} EXPORT_NAME ${name})
  install(TARGETS qev_${name} EXPORT qevplanTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qevplan/${folder})
endfunction()

function(qev_target_options target)
  target_compile_options(${target} PRIVATE ${QEV_WARNINGS} ${QEV_FLOAT_RULES})
endfunction()

# qev_units(NAME [LIBS ...]): the units of the design package in the calling folder, as an
# object library whose headers are included as "NAME/Header.h". The package module links
# them; their tests link them directly.
function(qev_units name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(qev_${name}_units OBJECT ${sources})
  qev_target_options(qev_${name}_units)
  qev_include_folder(qev_${name}_units PUBLIC ${name} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(qev_${name}_units PUBLIC ${ARG_LIBS})
endfunction()
