/*
 * Defines the program's entry point, which creates and runs SondrixApp.
 */
#include "app/SondrixApp.h"

START_JUCE_APPLICATION (SondrixApp)
