# The libraries that differ between the platforms; SERVO_HIDAPI names hidapi's target.
if(WIN32)
  # Cross-built by scripts/build-windows.sh: hidapi's own CMake package, Windows backend.
  find_package(hidapi 0.13 REQUIRED)
  set(SERVO_HIDAPI hidapi::winapi)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
  pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
  set(SERVO_HIDAPI PkgConfig::HIDAPI)
endif()
