/*
 * Sorts released keys for numeric entries. isNumberKey is the strict test. numberKeyUse keeps what
 * it keeps, plus a main-keyboard full stop where decimals are allowed, lets shortcuts and keys
 * that type nothing pass, and refuses the rest.
 */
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

namespace {

bool typesNothing(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return true;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

NumberKeyUse numberKeyUse(int key, Qt::KeyboardModifiers modifiers, bool takesDecimals)
{
    // The keep test runs before the modifier test, so a digit or backspace is kept even with Ctrl
    // held.
    if (isNumberKey(key, modifiers) || (takesDecimals && key == Qt::Key_Period))
        return NumberKeyUse::Keep;
    // With Ctrl or Alt held a key is a shortcut (select all, copy, paste, a
    // menu), not typing.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return NumberKeyUse::Ignore;
    // Letters, punctuation and a full stop in an entry without decimals all land in Refuse; Delete
    // and Enter are only ignored.
    return typesNothing(key) ? NumberKeyUse::Ignore : NumberKeyUse::Refuse;
}
