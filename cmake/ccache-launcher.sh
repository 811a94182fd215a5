#!/bin/sh
# One executable as the compiler launcher: juce_core uses __DATE__, so ccache must not hash time macros.
CCACHE_SLOPPINESS=time_macros
export CCACHE_SLOPPINESS
exec ccache "$@"
