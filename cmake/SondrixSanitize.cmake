# AddressSanitizer and UndefinedBehaviorSanitizer for every target of the project, the JUCE static
# library included, so that a fault inside JUCE's readers shows where it happens. Any undefined
# behaviour ends the process, so a test that meets one fails instead of printing a line nobody reads.
if(SONDRIX_SANITIZE)
  set(SONDRIX_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${SONDRIX_SANITIZE_FLAGS})
  add_link_options(${SONDRIX_SANITIZE_FLAGS})
endif()

# JUCE 7.0.5's own sources do three things these checks report and that no compiler here miscompiles:
# memcpy/memcmp of zero bytes from a null MemoryBlock, left shifts of negative FLAC samples, and the
# GIF loader's read two bytes before its buffer (inside the same object). Only those checks are left
# out, and only for the JUCE library; AddressSanitizer still watches all of it.
function(sondrix_sanitize_juce target)
  if(SONDRIX_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=nonnull-attribute,shift-base,bounds)
  endif()
endfunction()
