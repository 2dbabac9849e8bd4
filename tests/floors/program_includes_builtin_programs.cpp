// The program reaching for the list of programs, and through it the PC's set-up.
#include "main/builtin_programs.h"
