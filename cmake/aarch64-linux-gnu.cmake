# Cross-building for 64-bit ARM Linux with Debian's cross compiler and the
# :arm64 multiarch libraries (scripts/cross-arm64 installs both). Programs the
# build runs itself (the icon drawer, test discovery) go through qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

find_program(TARMAC_QEMU NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TARMAC_QEMU}")

# pkg-config must see only the arm64 .pc files (and the architecture-free
# ones), never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Libraries and headers from the arm64 multiarch folders; programs (cmake's
# helpers, xvfb-run, the desktop-file checkers) from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
