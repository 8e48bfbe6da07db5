# The install test stages what `cmake --install` puts in place, so it needs
# everything installed to be built first.
if(TARGET install_install_test)
  add_dependencies(install_install_test quadtracker quadtracker-render data icons man_pages)
  target_compile_definitions(install_install_test PRIVATE QT_CMAKE="${CMAKE_COMMAND}"
                             QT_WINDOW_CLASS="${QT_WINDOW_CLASS}")
endif()
