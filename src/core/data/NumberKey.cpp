#include "data/NumberKey.h"

bool isNumberKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key == Qt::Key_Backspace)
        return true;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return true;
    // Some keyboard layouts give the pad's decimal key as a comma.
    return keypad && (key == Qt::Key_Period || key == Qt::Key_Comma);
}
