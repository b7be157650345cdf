#pragma once
// The byte-exact name helpers live with the other file helpers in shell.
#include "shell/NameBytes.h"
