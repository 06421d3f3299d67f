#pragma once

#include <Qt>

// Keys a numeric entry accepts on release: backspace, the digits of the main
// keyboard and of the number pad, and the number pad's decimal point. Every
// other key (Shift, Tab, arrows, Delete, the main keyboard's full stop) is
// refused.
bool isNumberKey(int key, Qt::KeyboardModifiers modifiers);
