# Strict warnings for the project's own targets only: JUCE's headers trip GCC 12's -Wdangling-pointer.
function(sondrix_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-dangling-pointer)
endfunction()
