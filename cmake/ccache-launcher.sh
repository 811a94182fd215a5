#!/bin/sh
# One executable as the compiler launcher: juce_core uses __DATE__, so ccache must not hash time macros,
# and clean clones in other folders should hit the same cache entries.
CCACHE_SLOPPINESS=time_macros
CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS CCACHE_NOHASHDIR
exec ccache "$@"
