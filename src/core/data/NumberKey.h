#pragma once

#include <Qt>

// Keys a numeric entry accepts on release: backspace, the digits of the main
// keyboard and of the number pad, and the number pad's decimal point. Every
// other key (Shift, Tab, arrows, Delete, the main keyboard's full stop) is
// refused.
bool isNumberKey(int key, Qt::KeyboardModifiers modifiers);

// What a guarded numeric entry does with a released key.
enum class NumberKeyUse {
    Keep,   // a digit, backspace, a decimal point where the entry takes one
    Ignore, // a key that types nothing: moving, tabbing, Shift, Delete, Enter
    Refuse, // anything else: "请输入数字" and the entry emptied
};

// isNumberKey, widened so that a laptop without a number pad can type an
// amount (an entry taking decimals keeps the main keyboard's full stop too)
// and so that tabbing into an entry or moving along it leaves it as it is.
NumberKeyUse numberKeyUse(int key, Qt::KeyboardModifiers modifiers, bool takesDecimals);
