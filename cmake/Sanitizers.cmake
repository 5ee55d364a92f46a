# ASan + UBSan for every target when PETRUN_SANITIZE is on.
if(PETRUN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC 12 reports false "maybe uninitialized" warnings inside <regex> once sanitizers instrument it.
  add_compile_options(-Wno-maybe-uninitialized)
endif()
