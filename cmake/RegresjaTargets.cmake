# SPDX-License-Identifier: GPL-3.0-or-later
# How every target of the project is built, in one place.

# The arithmetic relies on x87 extended precision without contraction into
# fused operations; fast-math would break every rounding rule of the fit.
set(REGRESJA_WARNINGS -Wall -Wextra -Wpedantic)
set(REGRESJA_FLOATING_POINT -ffp-contract=off -fno-fast-math)
set(REGRESJA_SANITIZERS address,undefined,float-divide-by-zero,float-cast-overflow)
set(REGRESJA_SANITIZE_FLAGS -fsanitize=${REGRESJA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)

# Warnings, floating point and, in the test and fuzz builds, the sanitisers.
function(regresja_target target)
  target_compile_options(${target} PRIVATE ${REGRESJA_WARNINGS} ${REGRESJA_FLOATING_POINT})
  # GCC 12 reports std::string concatenation at -O3 as an overlapping memcpy
  # (GCC bug 105329), a false positive.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(REGRESJA_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link ${REGRESJA_SANITIZE_FLAGS})
  elseif(REGRESJA_SANITIZE)
    target_compile_options(${target} PRIVATE ${REGRESJA_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${REGRESJA_SANITIZE_FLAGS})
  endif()
endfunction()

# A core library: plain C++ in src/NAME, seen by the targets that link it
# (and only by them) as "NAME/header.h". Its include path holds its own
# folder and those of the libraries it links, never src/app.
function(regresja_core_library name)
  add_library(${name} STATIC ${ARGN})
  regresja_target(${name})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  # The layers' test checks every pair of them.
  set_property(GLOBAL APPEND PROPERTY REGRESJA_CORE_LIBRARIES ${name})
endfunction()
