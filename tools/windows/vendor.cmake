# The picture tool's libraries for Windows, from the pinned sources in
# vendor/ (Debian ships mingw-w64 builds of none of them as static
# libraries): the versions the Linux tool links on Debian 12, so that both
# make the same bytes. What Windows' C library lacks, libansilove gets from
# compat/; only what the tool calls is kept (-ffunction-sections with the
# linker's --gc-sections).
add_subdirectory(${PROJECT_SOURCE_DIR}/vendor ${CMAKE_CURRENT_BINARY_DIR}/vendor)
set(afz_vendor_sections -ffunction-sections -fdata-sections)
foreach(library afz_vendor_zlib afz_vendor_png afz_vendor_gd afz_vendor_ansilove afz_vendor_gif)
  target_compile_options(${library} PRIVATE ${afz_vendor_sections})
endforeach()
# libgd linked in, not from its DLL; its PNG calls name its file I/O too.
target_sources(afz_vendor_gd PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/vendor/src/libgd-2.3.3/src/gd_io_file.c)
target_compile_definitions(afz_vendor_gd PUBLIC BGDWIN32)
# A stand-in <sys/mman.h> and a strndup with its prototype: without one the
# call is taken to return an int and the pointer is cut to 32 bits, hence
# the two warnings made errors.
target_sources(afz_vendor_ansilove PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/compat/strndup.c)
target_include_directories(afz_vendor_ansilove BEFORE PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/compat)
target_compile_options(afz_vendor_ansilove PRIVATE -include ${CMAKE_CURRENT_SOURCE_DIR}/compat/afzstrndup.h
  -Werror=implicit-function-declaration -Werror=int-conversion)
add_library(PNG::PNG ALIAS afz_vendor_png)
add_library(GIF::GIF ALIAS afz_vendor_gif)
