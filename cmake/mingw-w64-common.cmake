# Shared part of the MinGW-w64 toolchain files. The posix thread model is chosen because
# GoogleTest and std::mutex need it; -static in the project links its runtime in.
set(CMAKE_C_COMPILER ${KALVON_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVON_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVON_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KALVON_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of the cross builds run under Wine, each build with its own throw-away prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${KALVON_WINE_ARCH})
