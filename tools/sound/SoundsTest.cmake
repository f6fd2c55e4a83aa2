# Included by tests/content: the sound checks decode with libmpg123 and need the sounds built.
if(TARGET tests_content)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TIVRA_MPG123 REQUIRED IMPORTED_TARGET libmpg123)
  target_link_libraries(tests_content PRIVATE PkgConfig::TIVRA_MPG123)
  if(TARGET sounds)
    add_dependencies(tests_content sounds)
  endif()
endif()
